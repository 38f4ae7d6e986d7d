/*
 * Feeds an ostream through an unbuffered streambuf that writes straight to a C FILE. With no file,
 * overflow returns eof and xsputn writes 0, which sets the stream bad. The destructor closes the
 * attached file.
 */
#include "scenes/LogStream.h"

LogStream::LogStream() : std::ostream(nullptr) {
    rdbuf(&buffer);
}

LogStream::~LogStream() {
    if (buffer.file)
        std::fclose(buffer.file);
}

void LogStream::attach(std::FILE* file) {
    buffer.file = file;
}

bool LogStream::is_open() const {
    return buffer.file != nullptr;
}

LogStream::FileBuffer::int_type LogStream::FileBuffer::overflow(int_type c) {
    if (!file)
        return traits_type::eof();
    // An eof argument means there is nothing to write; not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), file) == EOF ? traits_type::eof() : c;
}

std::streamsize LogStream::FileBuffer::xsputn(const char* s, std::streamsize n) {
    if (!file)
        return 0;
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file));
}

int LogStream::FileBuffer::sync() {
    return file && std::fflush(file) == 0 ? 0 : -1;
}
