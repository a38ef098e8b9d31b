// The language of the printed reports and the table of their labels in Italian and English.
#pragma once

namespace qorn {

constexpr int kLabelCount = 112;
constexpr int kLanguageItalian = 0;
constexpr int kLanguageEnglish = 1;

// 1 and the language set for 0 (Italian) or 1 (English); 0 and no change otherwise.
// The process starts in Italian; tests put it back with SetLanguage(0).
int SetLanguage(int lang);
int GetLanguage();

// The label of row id in the current language, or in lang; "<string missing>" when id or lang
// is out of range.
const char* GetLabel(int id);
const char* GetLabelIn(int id, int lang);

}  // namespace qorn
