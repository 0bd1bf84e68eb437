#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

namespace mnemora {

// Card texts are Windows-1252 bytes; Qt speaks UTF-16. These two convert at the
// widget edge and are lossless for all 256 byte values: the five bytes that
// Windows-1252 leaves undefined map to the C1 code points of the same value.

QString FromWin1252(std::string_view bytes);
QChar FromWin1252(char byte);

// nullopt when the text holds a character that Windows-1252 cannot store.
std::optional<std::string> ToWin1252(QStringView text);
std::optional<char> ToWin1252(QChar c);

}  // namespace mnemora
