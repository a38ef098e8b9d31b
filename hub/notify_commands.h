// The document's player-notification commands that open no window: "Notifiche ai giocatori >
// Esporta dati" writes the notification data file for the notification service. Every file
// dialog and message goes through the prompter.
#pragma once

namespace qorn {

class CQornDoc;

inline constexpr int kCmdNotificationSummary = 33008;
inline constexpr int kCmdExportNotificationData = 33009;

inline constexpr char kSmsExportFilter[] = "SMS serialization file (*.txt)|*.txt||";
inline constexpr char kSmsExportExtension[] = "bin";
inline constexpr char kSmsExportSaved[] = "Dati correttamente salvati";
inline constexpr char kSmsExportFailed[] = "Errore durante il salvataggio dei dati";
inline constexpr char kSmsExportCannotSave[] = "Impossibile salvare il file";

// "Esporta dati": asks for the file, walks the meeting with the SMS extractor (competitions in
// dependency order) and saves the text atomically. A file that cannot be created is reported and
// left alone; a write that fails leaves any old file as it was and is reported as a failed save.
// The document is not changed; false.
bool OnExportNotificationData(CQornDoc& doc);

}  // namespace qorn
