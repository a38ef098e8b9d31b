#include "foundation/ascii_parser.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/regular_file.h"
#include "platform/system_error_text.h"

namespace qorn {

namespace {

constexpr size_t kMinReadBuffer = 256 * 1024;

// Buffered binary input with enough look-ahead to cut one piece of a line.
class RawInput {
 public:
  RawInput(int fd, char* buffer, size_t capacity) : m_fd(fd), m_buf(buffer), m_cap(capacity) {}

  // Makes at least `want` bytes available (fewer only at the end of the file).
  // False on a read error.
  bool Fill(size_t want) {
    if (m_end - m_pos >= want || m_eof) return true;
    if (m_pos > 0) {
      memmove(m_buf, m_buf + m_pos, m_end - m_pos);
      m_end -= m_pos;
      m_pos = 0;
    }
    while (m_end < want && !m_eof) {
      ssize_t n = read(m_fd, m_buf + m_end, m_cap - m_end);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) {
        m_eof = true;
      } else {
        m_end += static_cast<size_t>(n);
      }
    }
    return true;
  }

  const char* Data() const { return m_buf + m_pos; }
  size_t Available() const { return m_end - m_pos; }
  void Consume(size_t n) { m_pos += n; }
  bool AtEnd() const { return m_eof && m_pos == m_end; }

 private:
  int m_fd;
  char* m_buf;
  size_t m_cap;
  size_t m_pos = 0;
  size_t m_end = 0;
  bool m_eof = false;
};

}  // namespace

CAsciiParser::CAsciiParser(int lineBufferSize)
    // A buffer must hold at least one character besides its terminator, or no read could
    // make progress.
    : m_lineBufferSize(std::max(lineBufferSize, 2)) {}

CAsciiParser::~CAsciiParser() { FreeLineBuffer(); }

void CAsciiParser::FreeLineBuffer() {
  delete[] m_lineBuffer;
  m_lineBuffer = nullptr;
}

int CAsciiParser::OnComplete(int code, const char* path) {
  if (path == nullptr) path = "";
  if (code == kCannotOpen) {
    printf("Cannot open file: \"%s\"\n", path);
  } else if (code == kReadError) {
    printf("Error reading input file: \"%s\"\n", path);
  }
  return code;
}

std::string CAsciiParser::LineTooLongText() const {
  return "linea troppo lunga (piu' di " + std::to_string(GetLongestLine()) + " caratteri)";
}

int CAsciiParser::OnOpen(const char* /*path*/) { return 1; }

int CAsciiParser::OnProgress(int /*lineIndex*/, int /*done*/) { return 1; }

int CAsciiParser::ProcessLine(char* /*line*/) { return 1; }

int CAsciiParser::ParseFile(const char* path) {
  int result = OnOpen(path);
  if (result != 1) return result;

  // Only a regular file is read, and opening one never waits (a FIFO, a device).
  m_openFailure.clear();
  m_openError = 0;
  std::string reason = SystemErrorText(ENOENT);
  errno = ENOENT;
  int fd = path != nullptr ? OpenRegularFileForReading(path, &reason) : -1;
  if (fd < 0) {
    m_openError = errno;
    m_openFailure = CannotOpenFileText(path != nullptr ? path : "", reason);
    return OnComplete(kCannotOpen, path);
  }

  m_lineNumber = 0;
  m_linePiece = false;
  OnProgress(-1, 0);

  FreeLineBuffer();
  const size_t cap = static_cast<size_t>(m_lineBufferSize) - 1;  // characters per piece
  const size_t rawSize = std::max(kMinReadBuffer, 2 * (cap + 1));
  m_lineBuffer = new (std::nothrow) char[m_lineBufferSize];
  char* raw = new (std::nothrow) char[rawSize];
  if (m_lineBuffer == nullptr || raw == nullptr) {
    delete[] raw;
    FreeLineBuffer();
    close(fd);
    return kNoMemory;
  }

  RawInput in(fd, raw, rawSize);
  bool readError = false;
  bool stopped = false;
  bool continuing = false;  // the last piece did not end its line
  result = 1;
  for (;;) {
    // One more byte than a piece holds: a CR LF at the end of the window folds to one LF.
    if (!in.Fill(cap + 1)) {
      readError = true;
      break;
    }
    if (in.AtEnd()) break;
    if (m_lineNumber == INT_MAX) {  // no line number left to count it with
      readError = true;
      break;
    }

    const char* data = in.Data();
    size_t window = std::min(in.Available(), cap + 1);
    size_t textLength;  // bytes of the piece before its line end
    size_t consumed;
    bool endsLine;  // the piece holds the rest of its line
    const char* lf = static_cast<const char*>(memchr(data, '\n', window));
    if (lf != nullptr) {
      size_t i = static_cast<size_t>(lf - data);
      // Length of the piece once CR LF is folded to LF, line end included.
      size_t folded = (i > 0 && data[i - 1] == '\r') ? i : i + 1;
      endsLine = folded <= cap;
      if (endsLine) {
        textLength = i;
        consumed = i + 1;
      } else {
        textLength = cap;
        consumed = cap;
      }
    } else {
      textLength = std::min(window, cap);
      consumed = textLength;
      endsLine = window <= cap;  // the last line of the file, without a line end
    }
    m_linePiece = continuing || !endsLine;
    continuing = !endsLine;
    while (textLength > 0 && data[textLength - 1] == '\r') --textLength;
    memcpy(m_lineBuffer, data, textLength);
    m_lineBuffer[textLength] = '\0';
    in.Consume(consumed);

    ++m_lineNumber;
    result = ProcessLine(m_lineBuffer);
    if (result < 0) {
      stopped = true;
      break;
    }
    int index = m_lineNumber - 1;
    if (m_progressInterval > 0 && index % m_progressInterval == 0) OnProgress(index, 0);
  }

  delete[] raw;
  FreeLineBuffer();
  close(fd);

  if (!stopped) {
    if (readError) {
      result = kReadError;
    } else if (result > 0) {
      OnProgress(m_lineNumber, 1);
    }
  }
  return OnComplete(result, path);
}

}  // namespace qorn
