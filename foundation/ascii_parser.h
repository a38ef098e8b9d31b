// The line reader every text and CSV import is built on.
#pragma once

#include <string>

namespace qorn {

// Reads a text file line by line and hands each line to ProcessLine.
//
// Lines end with LF or CR LF. A line longer than the buffer size minus one (its line end
// included, counted as one character) arrives in several pieces, one call per piece; every
// trailing LF and then every trailing CR is cut from a piece before the handler sees it. Each
// piece counts as a line; the handler tells a piece from a whole line by IsLinePiece, and an
// import that refuses the first piece names the long line by its number.
// A NUL byte inside a line ends the text the handler sees at that byte: the rest of that piece
// is not seen, and the piece is still counted as one line. A file of more lines than an int
// can number ends with the read error.
class CAsciiParser {
 public:
  static constexpr int kCannotOpen = -10000000;
  static constexpr int kReadError = -10000001;
  static constexpr int kNoMemory = -41;

  explicit CAsciiParser(int lineBufferSize);
  virtual ~CAsciiParser();
  CAsciiParser(const CAsciiParser&) = delete;
  CAsciiParser& operator=(const CAsciiParser&) = delete;

  // The result of ParseFile. Prints the messages of the two file codes to standard output.
  virtual int OnComplete(int code, const char* path);
  // Called first; any value other than 1 ends ParseFile with that value.
  virtual int OnOpen(const char* path);
  // (-1, 0) before the first line, (index, 0) every progress interval, (lines, 1) at the end.
  virtual int OnProgress(int lineIndex, int done);
  // One line, modifiable in place; a negative result stops the reading.
  virtual int ProcessLine(char* line);

  // Reads the whole file; see the class comment.
  int ParseFile(const char* path);

  // 1-based number of the line being handled; 0 at the start of a parse, -1 before any.
  int GetLineNumber() const { return m_lineNumber; }
  int GetLineBufferSize() const { return m_lineBufferSize; }
  // While a line is handled: whether its text is a piece of a line longer than the buffer holds
  // (the first piece, or one that follows it) rather than a whole line.
  bool IsLinePiece() const { return m_linePiece; }
  // The most characters a line may have (its line end not counted) to arrive whole.
  int GetLongestLine() const { return m_lineBufferSize - 2; }
  // What an import says of a line that arrives in pieces:
  // "linea troppo lunga (piu' di <GetLongestLine()> caratteri)".
  std::string LineTooLongText() const;
  // Why the last ParseFile could not open its file (kCannotOpen), naming it:
  // "Impossibile aprire il file \"<path>\":\n<reason>" (a folder, a FIFO, a socket or a device is
  // refused as not a file); empty otherwise.
  const std::string& OpenFailureText() const { return m_openFailure; }
  // The system's error number of that failure (ENOENT for a missing file), else 0.
  int OpenFailureError() const { return m_openError; }

 protected:
  int m_progressInterval = 128;  // 0 or less: no periodic progress calls
  int m_lineNumber = -1;

 private:
  void FreeLineBuffer();

  char* m_lineBuffer = nullptr;
  int m_lineBufferSize;
  bool m_linePiece = false;
  std::string m_openFailure;
  int m_openError = 0;
};

}  // namespace qorn
