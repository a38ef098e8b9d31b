// The document's commands that write the statistics and diagnostic reports: the ELO statistics
// of the selected competition or of the whole meeting, the players' behaviour ("puntisoc.txt")
// and the players' days. They read the meeting and never change it; every message, question and
// file dialog goes through the prompter.
#pragma once

namespace qorn {

class CQornDoc;

// "Statistiche ELO": restricted to the selected competition when selectedOnly (no selection: every
// competition); asks for the file and writes the report. 1 written, 0 cancelled, -1 failed.
int ExportEloStatistics(CQornDoc& doc, bool selectedOnly);
// "Dump punti societa'": the behaviour report in "puntisoc.txt" of the data folder's "log"
// folder. 1 written, -1 failed.
int DumpPlayerStatus(CQornDoc& doc);
// "Test medagliere": the days of every player, to the file the person chooses. 1 written, 0
// cancelled, -1 failed.
int DumpDayAthletes(CQornDoc& doc);

}  // namespace qorn
