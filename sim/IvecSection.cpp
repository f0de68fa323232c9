/*
 * Owns the data that the profile allocator, the LLVP requester and the IVEC manager work on, and
 * makes these machines and their shadows anew at each start. An application's edits go in two
 * steps: a request in profileConfig is answered with a profile in profileStatus, and the profile
 * and its edits then go to config. registerShadows() must run before startMachines(), which hands
 * the shadows to the manager.
 */
#include "sim/IvecSection.h"

#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;
using Hardware::Vorn::IveProfile, Hardware::Vorn::VtAppId;

IvecSection::IvecSection(Agent& agent, bool withLlvp)
    : Section(agent),
      config(IvecConfig::IvecConfigIs()),
      directConfig(IvecDirectConfig::IvecDirectConfigIs()),
      status(IvecStatus::IvecStatusIs()),
      directStatus(Hardware::Vorn::IvecDirectStatus::IvecDirectStatusIs()),
      mapping(IvecMapping::IvecMappingIs()),
      ivecEntries(IvecEntries::IvecEntriesIs()),
      ivectEntries(IvectEntries::IvectEntriesIs()),
      fheiIveSizes(FheiIveSizeRegEntries::FheiIveSizeRegEntriesIs()),
      profileConfig(iveProfileConfigFactory()),
      profileStatus(IveProfileStatus::IveProfileStatusIs()),
      profileInfo(IveProfileInfo::IveProfileInfoIs()),
      withLlvp_(withLlvp) {}

void IvecSection::registerShadows() {
  // The entries objects belong to the section and go to each new shadow, so they outlast the
  // shadows.
  ivecShadow = ivecTableFactory("IvecTable", agent_.vornStatus, agent_.fapRevProperties, ivecEntries);
  ivectShadow = ivectTableFactory("IvectTable", agent_.vornStatus, agent_.fapRevProperties, ivectEntries);
  fheiIveSizeShadow =
      fheiIveSizeTableFactory("FheiIveSizeTable", agent_.vornStatus, agent_.fapRevProperties, fheiIveSizes);
  agent_.hwShadow->tableIs(ivecShadow);
  agent_.hwShadow->tableIs(ivectShadow);
  agent_.hwShadow->tableIs(fheiIveSizeShadow);
}

// The IVEC manager comes last, so that it finds its configuration complete.
void IvecSection::startMachines() {
  if (withLlvp_) {
    llvpSm = llvpIvecSmFactory(directConfig->ivecDirectAppRequestSetIs(Hardware::Vorn::vtAppVttLlvp));
  }
  profileSm = iveProfileSmFactory(profileConfig, profileStatus, profileInfo);
  ivecSm = ivecSmFactory(config, directConfig, status, directStatus, mapping, agent_.vornStatus, ivectShadow,
                         ivecShadow, fheiIveSizeShadow, agent_.rings.vt.config);
}

void IvecSection::stop() {
  // The manager goes before the shadows it was given.
  ivecSm = nullptr;
  profileSm = nullptr;
  llvpSm = nullptr;
  fheiIveSizeShadow = nullptr;
  ivectShadow = nullptr;
  ivecShadow = nullptr;
}

IveProfile IvecSection::request(VtAppId app, const IvecFormatSet& edits) {
  // The application and the edits together are the key, so withdraw() must be given the same edits
  // to find this request.
  const IveProfileRequest profileRequest(app.value(), edits);
  profileConfig->iveProfileRequestIs(profileRequest);
  // The answer is read at once, so the allocator must be running and must have answered within the
  // line above.
  const IveProfileResponse response = profileStatus->iveProfileResponse(profileRequest);
  // On failure nothing reaches config, but the profile request stays until withdraw() deletes it.
  if (response.success()) config->ivecAppRequestSetIs(app)->ivecRequestIs({response.iveProfile(), edits});
  return response.iveProfile();
}

// The edits go first: the profile's next user may want others.
void IvecSection::withdraw(VtAppId app, const IvecFormatSet& edits) {
  const IveProfileRequest profileRequest(app.value(), edits);
  if (const auto requests = config->ivecAppRequestSet(app)) {
    // The profile is looked up while its request still stands, as the edits are filed under it.
    requests->ivecRequestDel({profileStatus->iveProfileResponse(profileRequest).iveProfile(), edits});
  }
  profileConfig->iveProfileRequestDel(profileRequest);
}

}  // namespace Sim
