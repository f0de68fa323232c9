/*
 * Turns a message for an exact-match table into a key change: the table's place with the key
 * filled in, and the words to store, or none for a delete. An exactMatchWrite message picks its
 * table by the address word; for other messages the route names it, and the Isem and Esem requests
 * are tried against one variant after another until one recognises the bits. The words point into
 * the message, so the result must be used while that message lives.
 */
#include "sim/ExactMatch.h"

#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "platform/mdb/Cmdlets.h"

namespace Sim {
namespace {

using Hardware::ChipType;
using Hardware::EsemMgmtReq;
using Hardware::IsemMgmtReq;
using Quillix::SchanCmdletBuf;
using enum VornMdb::PhysicalTableId;

// A view over the request that starts at `firstWord`. It is only read.
template <class Request>
Request requestIn(const SchanCmdletBuf& cmdlet, U32 firstWord, ChipType chipType, U8 variant) {
  // The accessor takes a mutable pointer, hence the cast; writing through the result would alter
  // the sender's message.
  return {chipType, const_cast<U8*>(cmdlet.data(firstWord)), Request::storageBytes, /*existing=*/true,
          variant};
}

// A second-generation request tells its variant by its own bits.
template <class Request, auto recognises>
Request findRequest(const SchanCmdletBuf& cmdlet, ChipType chipType, U8& variant) {
  const U32 variants = Request::tableVariantCount(chipType);
  // Starts from the variant the caller kept and wraps round: with three variants and a kept 2, the
  // order is 2, 0, 1. As `variant` is a reference and a match returns before the increment, the
  // match is what the next call starts from.
  for (U32 tried = 0; tried < variants; ++tried, ++variant) {
    if (variant >= variants) variant = 0;
    if (recognises(chipType, cmdlet.data(SchanCmdletBuf::requestWord), Request::storageBytes, variant)) {
      return requestIn<Request>(cmdlet, SchanCmdletBuf::requestWord, chipType, variant);
    }
  }
  ZEL_FAIL("false", chipType, " knows no such exact-match request");
}

KeyChange change(Place table, U16 keyFormat, const Raw128& key, U32 command, std::span<const U32> words) {
  // The key's four 32-bit words go in lowest first: words 1, 2, 0, 0 give index 0x200000001 and
  // keyHigh 0.
  table.keyFormat = keyFormat;
  table.index = U64{key.words[1]} << AsicUtils::wordBits | key.words[0];
  table.keyHigh = U64{key.words[3]} << AsicUtils::wordBits | key.words[2];
  const bool insert = command == Zel::valueOf(VornMdb::EmCommand::insert);
  return {table, insert ? words : std::span<const U32>()};
}

KeyChange change(Place table, U16 keyFormat, U64 key, U32 command, std::span<const U32> words) {
  // The two words not given here are zero-initialised, so a 64-bit key has a keyHigh of 0.
  return change(table, keyFormat, {{static_cast<U32>(key), static_cast<U32>(key >> AsicUtils::wordBits)}},
                command, words);
}

}  // namespace

Place selectedTable(Quillix::FapId fap, U32 selector) {
  // The position is the selector: 0 and 1 are the Isem tables, 2 is Esem, and 3 is Esem again for
  // core 1.
  const Place tables[] = {Place::exactMatch(fap, isemA), Place::exactMatch(fap, isemB),
                          Place::exactMatch(fap, esem), Place::exactMatch(fap, esem, /*core=*/1)};
  ZEL_SASSERT(selector < std::size(tables), "there is no exact-match table ", selector);
  return tables[selector];
}

KeyChange RequestDecoder::decode(ChipType chipType, const Quillix::Route& route,
                                 const SchanCmdletBuf& cmdlet) {
  // Takes the words from `firstWord` to the end of the message. At least one must be there: a
  // message of 6 words gives words 2 to 5 for a first word of 2, and ends the process for a first
  // word of 6.
  const auto from = [&](U32 firstWord) {
    ZEL_SASSERT(firstWord < route.wordCount, "the message ends before its request");
    return std::span(cmdlet.words + firstWord, cmdlet.words + route.wordCount);
  };

  if (cmdlet.header().opcode == Quillix::Opcode::exactMatchWrite) {
    const Place table = selectedTable(route.fap, cmdlet.address());
    constexpr U32 firstWord = SchanCmdletBuf::dataWord;
    // For Esem the place's instance serves as the request's variant; both Isem tables use the
    // default one.
    if (table.table == Zel::valueOf(esem)) {
      const auto request = requestIn<EsemMgmtReq>(cmdlet, firstWord, chipType, table.instance);
      return change(table, 0, request.esemKey(), request.esemType(), from(firstWord));
    }
    const auto request = requestIn<IsemMgmtReq>(cmdlet, firstWord, chipType, Hardware::defaultVariant);
    return change(table, 0, request.isemKey(), request.isemType(), from(firstWord));
  }

  const Place table = Place::exactMatch(route.fap, route.physicalTable, route.core);
  switch (route.physicalTable) {
    case physicalTableIsem1:
    case physicalTableIsem2:
    case physicalTableIsem3: {
      const auto request =
          findRequest<IsemMgmtReq, IsemMgmtReq::isIsemMgmtReq>(cmdlet, chipType, isemVariant_);
      // The request's appId becomes the key format, which the messages handled above leave at 0.
      return change(table, request.appId(), request.key(), request.command(),
                    from(SchanCmdletBuf::requestWord));
    }
    case physicalTableEsem: {
      const auto request =
          findRequest<EsemMgmtReq, EsemMgmtReq::isEsemMgmtReq>(cmdlet, chipType, esemVariant_);
      return change(table, request.appId(), request.key(), request.command(),
                    from(SchanCmdletBuf::requestWord));
    }
    case physicalTableNone: ZEL_FAIL("false", "the exact-match request names no table");
    default: {
      // Here the words start at the payload and not at the request, so they can't be decoded as a
      // whole request.
      const auto request = VornMdb::PlainEmRequest::from(cmdlet);
      return change(table, 0, request.key, Zel::valueOf(request.command),
                    from(VornMdb::PlainEmRequest::payloadWord));
    }
  }
}

}  // namespace Sim
