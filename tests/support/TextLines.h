// How a line ends in a file written through a text-mode stream: Windows
// writes "\r\n" where the program writes '\n'; elsewhere it stays '\n'.
#pragma once

#ifdef _WIN32
inline constexpr const char* kTextLineEnd = "\r\n";
#else
inline constexpr const char* kTextLineEnd = "\n";
#endif
