// Configuration files: "[section]" tags, "key = value" lines, ";" comments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/ascii_parser.h"

namespace qorn {

// Keys before the first tag belong to "[main]". Sections and keys are looked up without
// regard to ASCII letter case; a repeated tag continues the same section.
class GParser : public CAsciiParser {
 public:
  struct CParam {
    std::string key;
    std::string value;

    // The value read like "%d": leading white space and a sign allowed, trailing text ignored.
    // A value beyond the range of an int gives the nearest int. 0 and false when no digits.
    bool GetIntValue(int* out) const;
    bool IsValueEmpty() const { return value.empty(); }
  };

  class CSection {
   public:
    static constexpr int kLookupNone = 0;
    static constexpr int kLookupFound = 1;
    static constexpr int kLookupMissing = 2;

    explicit CSection(std::string tag) : m_tag(std::move(tag)) {}

    // Copies the whole parameter (when out is given) and sets the lookup status.
    bool FindParam(const char* key, CParam* out);
    // Missing: false, outputs untouched.
    bool GetString(const char* key, std::string* value, bool* isEmpty = nullptr);
    // Sets *value to 0 first; true when found and the value reads as "%d".
    bool GetInt(const char* key, int* value, bool* isEmpty = nullptr);

    const std::string& GetTag() const { return m_tag; }
    const std::vector<CParam>& GetParams() const { return m_params; }
    int GetLookupStatus() const { return m_lookupStatus; }
    void AppendParam(const CParam& param) { m_params.push_back(param); }

   private:
    std::string m_tag;  // with its brackets, as first written
    std::vector<CParam> m_params;
    int m_lookupStatus = kLookupNone;
  };

  static constexpr int kErrorNoEqualSign = 1;
  static constexpr int kErrorDuplicate = 2;
  static constexpr int kErrorSectionTag = 3;
  static constexpr size_t kErrorTextSize = 200;

  GParser();
  ~GParser() override;

  CSection* FindSection(const char* tag);
  // Makes an existing section current (0) or appends a new one and makes it current (1).
  int SelectSection(const char* tag);
  void ClearSections();
  // Writes "Line %d: %s (errcode=%d)" (cut to 199 characters) and the code; returns the code.
  int SetError(int line, int code, const char* message);

  // Appends the parameter to the section; refuses a key already present (error 2).
  virtual int AddParam(CSection* section, const CParam& param);

  const char* GetErrorText() const { return m_errorText; }
  int GetErrorCode() const { return m_errorCode; }
  const std::vector<std::unique_ptr<CSection>>& GetSections() const { return m_sections; }

  int OnComplete(int code, const char* path) override;
  int OnOpen(const char* path) override;
  int ProcessLine(char* line) override;

 private:
  int HandleLine(const std::string& line);

  std::vector<std::unique_ptr<CSection>> m_sections;
  CSection* m_current = nullptr;
  char m_errorText[kErrorTextSize] = {};
  int m_errorCode = 0;
  int m_lineCounter = 0;
};

}  // namespace qorn
