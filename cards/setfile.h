#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/fast/pages.h"
#include "cards/fast/textarena.h"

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
// are left as read. The DecodeError tells which line failed.
void DecodeSetLines(LineList& list);

// The card lines of a set file, read and decoded. Throws FileError, or the
// DecodeError of the first line that fails, which then names that line and the
// file on a second line of its message.
LineList OpenSetFile(const std::string& path);

// Writes the set file of the card lines, each encoded and followed by CR LF, as
// SaveToFile writes: the same as EncodeSetLines and SaveToFile on a copy of the
// list, in one pass and without the copy. The list stays as it is.
void SaveSetFile(const LineList& lines, const std::string& path);
// The same for texts that a LineList stores, in any order: the encoder reads
// a little past each text, as the list's storage allows.
void SaveSetFile(std::span<const std::string_view> lines, const std::string& path);

// Splits a file's text into lines: CR LF, a lone LF and a lone CR each end one
// line, and a line end at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// A whole set file in memory, in a block of its own with spare bytes behind the
// text, so the list that splits it can keep its lines where they were read.
struct SetFileText {
  PageBlock block;
  std::size_t size = 0;
  std::string_view Text() const { return {block.data(), size}; }
};

// The lines' texts each followed by CR LF, in one block.
SetFileText JoinLineViews(std::span<const std::string_view> lines);

// Reads a whole regular file; throws FileError "Cannot open file <path>" for
// anything that is not a readable regular file, and refuses a file that holds a
// zero byte, naming where, as soon as the read reaches it. With `lines`, also
// splits the text into them, each step as it is read.
SetFileText ReadSetFileText(const std::string& path, TextViews* lines = nullptr);
std::string ReadSetFile(const std::string& path);
// Replaces the file atomically: a new file in the same directory, unnamed
// where the file system allows, is written, checked, flushed to disk and only
// then put in the old one's place. On any failure the old file stays as it was
// and nothing new is left in the directory; a kill leaves at most a hidden
// file, which the next save of the same file removes.
//
// A path that is a symbolic link saves the file the link names, in that
// file's directory, and creates it when the link dangles. Where the directory
// refuses the new file or the rename but the file itself may be written, and
// for a file with several hard links, which must all show the new set, the
// file is written in place instead: written over, cut where the set ends,
// checked and flushed. A failure that can be known beforehand (the file-size
// limit, a disk without room where the file system can take it ahead) leaves
// the file as it was; any other may leave it incomplete, which its message
// says: "Stream write error. The file <path> may be incomplete".
void WriteSetFile(const std::string& path, std::string_view data);
// The same for data that comes in pieces: `produce` hands each piece to the
// writer it is given, in order, and any exception it throws fails the write
// as a failed write does. It may be called more than once: the write in place
// first runs it to learn the set's length, and follows a refused rename.
using SetFileWriter = std::function<void(std::string_view)>;
using SetFileProducer = std::function<void(const SetFileWriter&)>;
void WriteSetFile(const std::string& path, const SetFileProducer& produce);

// A file-size limit (RLIMIT_FSIZE) ends a process that writes past it with
// SIGXFSZ, unless that signal is ignored: then the write fails (EFBIG) and a
// save reports it like a full disk, keeping the cards. The program's start-up
// calls this before anything is written.
void LetFileSizeLimitFailWrites();

}  // namespace mnemora
