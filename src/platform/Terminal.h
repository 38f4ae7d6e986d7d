// Whether a stream is a terminal a person watches, or a file or pipe.
#pragma once

#include <cstdio>

namespace platform {

bool isTerminal(std::FILE* stream);

} // namespace platform
