// The twelve node types of the publication tree: the meeting, its database of referenced
// entrants, each published competition, the competition's tournament node (one of four formats)
// and below it the phase nodes (sets of groups, single groups, knock-out trees).
//
// The tree the meeting's builder makes: root CStreamManifestazione; its first child the
// CStreamDatabase (entry k belongs to the entrant of publication index k); then one CStreamGara
// per published competition; under a drawn competition one tournament node by formula (0 MX,
// 1 SG, 2 EL, 3 TX); under it the phase nodes: SG one CStreamRoundSet (kind 0) with one
// CStreamRound; MX one CStreamRoundSet (kind 0) with a CStreamRound per group, then a
// CStreamElimin once the knock-out part exists; EL one CStreamElimin; TX as MX, then a second
// CStreamRoundSet (kind 1) with the Top X groups once the Top X phase is reached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stream/flow_match.h"
#include "stream/stream_obj.h"

namespace qorn {

// Formula of a competition node.
constexpr int kStreamFormulaGroupsKnockout = 0;
constexpr int kStreamFormulaSingleGroup = 1;
constexpr int kStreamFormulaKnockout = 2;
constexpr int kStreamFormulaTopX = 3;

// Kind of a round set.
constexpr int kStreamRoundSetFirstPhase = 0;
constexpr int kStreamRoundSetTopX = 1;

// Top kind of a Top AB, and the flag of a Top AB drawn straight from the entries.
constexpr int kStreamTopAB = 171;
constexpr uint8_t kStreamTopABWithoutGroups = 0x1;

// Phases of GetPhaseProgress.
constexpr int kStreamPhaseGroups = 1;
constexpr int kStreamPhaseKnockout = 2;
constexpr int kStreamPhaseTopX = 3;

// Sync byte of a round payload.
constexpr uint8_t kStreamRoundSync = 0xE9;
// Most levels of a knock-out tree.
constexpr int kStreamMaxTreeLevels = 254;

// 1: a free test text. No producer makes this node; a reader accepts it.
class CStreamTestObj : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeTest;
  CStreamTestObj() : CStreamObj(kTypeId, "test") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  std::string m_text;
};

// One entrant of the database: the display name and the ids (club ids).
struct CMiniDbEntry {
  std::string name;
  std::vector<uint32_t> ids;
};

// 2: the entrants the tree refers to, addressed by their 1-based publication index.
class CStreamDatabase : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeDatabase;
  CStreamDatabase() : CStreamObj(kTypeId, "database") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  void Add(std::string name, uint32_t id);
  void AddMany(std::string name, std::vector<uint32_t> ids);
  // The entry at the 1-based index; false (name empty) outside 1..count.
  bool Get(int index, std::string& name, std::vector<uint32_t>& ids) const;
  // As Get, with the ids as decimal numbers joined by ", ".
  bool GetText(int index, std::string& name, std::string& text) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }

  std::vector<CMiniDbEntry> m_entries;
};

// 3: the meeting (the root of the tree).
class CStreamManifestazione : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeManifestazione;
  CStreamManifestazione() : CStreamObj(kTypeId, "manifestazione") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  // The database node (the first child), null when the tree has none.
  CStreamDatabase* GetDatabase() const;

  // The meeting's six texts, in the meeting's order.
  std::string m_organiser;
  std::string m_name;
  std::string m_place;
  std::string m_subtitle;  // the second title
  std::string m_code;
  std::string m_notes;
  int32_t m_yearId = 0;
  int32_t m_committeeId = 0;
  int32_t m_tournamentId = 0;  // the meeting's third integer
  std::string m_meetingId;     // 12 characters
};

class CStreamTorneo;

// 4: one published competition.
class CStreamGara : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeGara;
  CStreamGara() : CStreamObj(kTypeId, "gara") {}
  // Replaces in the sigla "/" and "\" with "-", "?" and "*" with ".".
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  // The first child of type 9 to 12, or null.
  CStreamTorneo* FindTournament() const;

  uint8_t m_formula = 0;
  std::string m_name;
  std::string m_sigla;
  int32_t m_date = 0;    // day number
  int32_t m_typeId = 0;  // competition-type catalogue id (one byte before 0x10005)
  uint8_t m_thirdPlace = 0;
};

// 5: no payload. No producer makes this node; a reader accepts it.
class CStreamIscritti : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeIscritti;
  CStreamIscritti() : CStreamObj(kTypeId, "iscritti") {}
  void Decode(const StreamHeader*) override {}
  void Encode(const StreamHeader*) override {}
};

// 6: the groups of a phase; its children are CStreamRound nodes in group order.
class CStreamRoundSet : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeRoundSet;
  CStreamRoundSet() : CStreamObj(kTypeId, "roundset") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  // Decided and total matches over the CStreamRound children.
  void CountDecided(int& decided, int& total) const;

  uint8_t m_kind = 0;     // 0 first-phase groups, 1 Top X groups
  uint8_t m_squadre = 0;  // 1 for a team competition
};

// 7: one group: its matches in the group's order and its standings (no rows before there are
// standings).
class CStreamRound : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeRound;
  CStreamRound() : CStreamObj(kTypeId, "round") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  CFlowMatchList m_matches;
  CFlowMatchesRank m_rank;
};

// A knock-out draw sheet: its levels from the first played round to the final, each level's
// matches in bracket order.
using CStreamTree = std::vector<CFlowMatchList>;

// 8: the knock-out draw sheets of a competition (the main sheet, then the consolation sheet).
class CStreamElimin : public CStreamObj {
 public:
  static constexpr int kTypeId = kStreamTypeElimin;
  CStreamElimin() : CStreamObj(kTypeId, "eliminatoria") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  void Dump(int depth) const override;

  // Decided and total matches of every level of every tree (not the third-place match).
  void CountDecided(int& decided, int& total) const;

  std::vector<CStreamTree> m_trees;
  uint8_t m_thirdPlace = 0;
  CFlowMatch m_thirdPlaceMatch;  // only with the third-place flag
};

// What GetPhaseProgress reports.
struct CStreamPhaseProgress {
  int32_t decided = 0;
  int32_t total = 0;
  uint8_t found = 0;  // the phase node exists
};

// Base of the tournament nodes 9 to 12 (never made by the factory itself).
class CStreamTorneo : public CStreamObj {
 public:
  // Clears the record; phase 1 the first round set, 2 the first knock-out node, 3 (Top X) the
  // second round set: when that child exists its matches are counted and found is 1. A phase
  // the format does not have throws. Gives the found flag.
  virtual int GetPhaseProgress(int phase, CStreamPhaseProgress& progress) const;
  virtual bool HasGroups() const = 0;
  virtual bool HasKnockout() const = 0;
  virtual bool HasTopX() const = 0;

  // No payload (CStreamTorneoTX overrides).
  void Decode(const StreamHeader*) override {}
  void Encode(const StreamHeader*) override {}

  // The index of the first child at or after start with that type id, or -1.
  int FindChild(int typeId, int start = 0) const;
  // The child at that index, null out of range.
  CStreamObj* GetChild(int index) const;

 protected:
  CStreamTorneo(int typeId, const char* name) : CStreamObj(typeId, name) {}
  // The phases the format accepts, and the refusal's text for the others.
  virtual bool AcceptsPhase(int phase) const = 0;
  virtual const char* PhaseRefusal() const = 0;
  void FillProgress(int phase, CStreamPhaseProgress& progress) const;
};

// 9: knock-out only.
class CStreamTorneoEL : public CStreamTorneo {
 public:
  static constexpr int kTypeId = kStreamTypeTorneoEL;
  CStreamTorneoEL() : CStreamTorneo(kTypeId, "Torneo EL") {}
  bool HasGroups() const override { return false; }
  bool HasKnockout() const override { return true; }
  bool HasTopX() const override { return false; }
  void Dump(int depth) const override;

 protected:
  CStreamTorneoEL(int typeId, const char* name) : CStreamTorneo(typeId, name) {}
  bool AcceptsPhase(int phase) const override { return phase == kStreamPhaseKnockout; }
  const char* PhaseRefusal() const override {
    return "fase del torneo (eliminatoria) non prevista";
  }
};

// 10: groups then knock-out.
class CStreamTorneoMX : public CStreamTorneoEL {
 public:
  static constexpr int kTypeId = kStreamTypeTorneoMX;
  CStreamTorneoMX() : CStreamTorneoEL(kTypeId, "Torneo MX") {}
  bool HasGroups() const override { return true; }
  bool HasKnockout() const override { return true; }
  bool HasTopX() const override { return false; }
  void Dump(int depth) const override;

 protected:
  CStreamTorneoMX(int typeId, const char* name) : CStreamTorneoEL(typeId, name) {}
  bool AcceptsPhase(int phase) const override {
    return phase == kStreamPhaseGroups || phase == kStreamPhaseKnockout;
  }
  const char* PhaseRefusal() const override { return "fase del torneo non prevista"; }
};

// 11: a single group.
class CStreamTorneoSG : public CStreamTorneo {
 public:
  static constexpr int kTypeId = kStreamTypeTorneoSG;
  CStreamTorneoSG() : CStreamTorneo(kTypeId, "Torneo SG") {}
  bool HasGroups() const override { return true; }
  bool HasKnockout() const override { return false; }
  bool HasTopX() const override { return false; }
  void Dump(int depth) const override;

 protected:
  bool AcceptsPhase(int phase) const override { return phase == kStreamPhaseGroups; }
  const char* PhaseRefusal() const override { return "fase del torneo (gironi) non prevista"; }
};

// 12: Top X, with its Top kind (171 Top AB) and flags.
class CStreamTorneoTX : public CStreamTorneoMX {
 public:
  static constexpr int kTypeId = kStreamTypeTorneoTX;
  CStreamTorneoTX() : CStreamTorneoMX(kTypeId, "Torneo TX") {}
  void Decode(const StreamHeader* context) override;
  void Encode(const StreamHeader* context) override;
  bool HasGroups() const override { return true; }
  bool HasKnockout() const override { return m_topKind != kStreamTopAB; }
  bool HasTopX() const override { return true; }
  void Dump(int depth) const override;

  uint8_t m_topKind = 0;
  uint8_t m_flags = 0;  // bit 0: Top AB drawn straight from the entries

 protected:
  bool AcceptsPhase(int phase) const override {
    return phase >= kStreamPhaseGroups && phase <= kStreamPhaseTopX;
  }
  const char* PhaseRefusal() const override { return "fase del torneo non prevista"; }
};

// Making and reading nodes by type id: only this header knows every node type.

// The node of that type id with its fixed name, counted; null for an unknown id.
std::unique_ptr<CStreamObj> CreateStreamObject(int typeId);
// The node of a given class (T::kTypeId).
template <class T>
std::unique_ptr<T> CreateStreamNode() {
  return std::unique_ptr<T>(static_cast<T*>(CreateStreamObject(T::kTypeId).release()));
}

// Reads a tree from the bytes (bytes after the root node are not looked at). Null with the
// error text on failure (the partial tree is deleted).
std::unique_ptr<CStreamObj> DeserializeBranch(const std::vector<uint8_t>& bytes,
                                              const StreamHeader* context, std::string& error);
std::unique_ptr<CStreamObj> DeserializeBranch(const uint8_t* bytes, size_t size,
                                              const StreamHeader* context, std::string& error);
// Reads the rest of a node whose type id was read (payload, children, end byte); depth is the
// node's depth (the root is 1). The number of nodes read. Throws CStreamException.
int DeserializeNode(CStreamObj* node, CStreamReader& reader, const StreamHeader* context,
                    int depth = 1);

}  // namespace qorn
