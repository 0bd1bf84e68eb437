#pragma once

namespace mnemora {

// Base characters, each followed by its accented (or otherwise related)
// variants in the order Ctrl+Up walks them; Windows-1252 bytes, NUL-terminated.
// The groups start at positions 0 7 12 17 22 27 29 | 31 38 43 48 53 58 60 |
// 62 64 66 68 70 72, and the NUL at 74 is a group of its own.
inline constexpr char AccentTable[75] =
    "A\xC1\xC2\xC3\xC4\xC5\xC0"  // A
    "E\xC9\xCA\xCB\xC8"          // E
    "I\xCC\xCE\xCF\xCD"          // I
    "O\xD3\xD4\xD5\xD2"          // O
    "U\xDA\xDC\xDB\xD9"          // U
    "Y\xDD"                      // Y
    "N\xD1"                      // N
    "a\xE1\xE2\xE3\xE4\xE5\xE0"  // a
    "e\xE9\xEA\xEB\xE8"          // e
    "i\xED\xEE\xEF\xEC"          // i
    "o\xF3\xF4\xF5\xF2"          // o
    "u\xFA\xFC\xFB\xF9"          // u
    "y\xFD"                      // y
    "n\xF1"                      // n
    "x\xD7"                      // x
    "1\xB9"                      // 1
    "2\xB2"                      // 2
    "3\xB3"                      // 3
    "!\xA1"                      // !
    "?\xBF";                     // ?

// The position of c in AccentTable (NUL is at 74), or -1 when it is not there.
int FindAccentChar(char c);

// The character after c in its group, back to the base after the last variant;
// c itself when it has no variants. Only the low 8 bits of c count, so a
// character widened as a signed or an unsigned byte gives the same result.
char CycleAccentChar(int c);

}  // namespace mnemora
