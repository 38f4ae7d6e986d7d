// A text output stream over a C file that may be missing: with no file,
// every write is dropped (the stream goes bad and stays so). Unbuffered of
// its own; the C file buffers, and flush reaches it.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>

class LogStream : public std::ostream {
  public:
    LogStream();
    // Closes the file.
    ~LogStream() override;
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    // Takes file (may be null) and owns it from now on; once only.
    void attach(std::FILE* file);
    bool is_open() const;

  private:
    class FileBuffer : public std::streambuf {
      public:
        std::FILE* file = nullptr;

      protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;
    };
    FileBuffer buffer;
};
