#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mnemora {

class LineList;

// A card line as one line of plain ASCII: letters, digits and !$'()*-.@_ as
// themselves, a blank as "+", every other byte as "%" and two uppercase hex digits.
// The text ends at its first zero byte.
std::string EncodeSetLine(std::string_view text);
// The inverse; throws DecodeError on a malformed escape.
std::string DecodeSetLine(std::string_view encoded);

void EncodeSetLines(LineList& list);
// Stops at the first line that fails: the lines before it are decoded, the rest
// are left as read.
void DecodeSetLines(LineList& list);

// Splits a file's text into lines: CR LF, a lone LF and a lone CR each end one
// line, and a line end at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Reads a whole regular file up to its first zero byte; throws FileError
// "Cannot open file <path>" for anything that is not a readable regular file.
std::string ReadSetFile(const std::string& path);
// Replaces the file atomically: a temporary file in the same directory is
// written, checked, flushed to disk and renamed over the old one. On any failure
// the old file stays as it was and the temporary one is removed.
void WriteSetFile(const std::string& path, std::string_view data);

}  // namespace mnemora
