#pragma once

#include <span>
#include <string_view>

#include "cards/setcodec.h"

// Vector kernels for the processor families that have them; only called when
// Supported() says the processor runs them.
namespace mnemora::codec::x86 {

bool Supported();
// Reads up to a block past the text and writes up to kEncodeOverrun bytes
// past the encoding.
char* EncodeLines(std::span<const std::string_view> lines, std::string_view after, char* out,
                  std::string_view* placed);
bool DecodeAdjacent(std::span<std::string_view> lines, DecodeScratch& scratch);
// Decodes text whose escapes are all plain and which ends between escapes to
// `out`, which may lie anywhere before the text or at its start; reads up to
// two blocks past the text. Returns the end of the decoded text.
char* DecodePlain(std::string_view text, DecodeScratch& scratch, char* out);

}  // namespace mnemora::codec::x86
