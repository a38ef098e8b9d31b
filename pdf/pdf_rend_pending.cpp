// Stand-ins for the sections of the meeting document that are built on their own branches: each
// draws nothing and succeeds. A definition here goes when the real one arrives (the link then
// reports the duplicate).
#include "pdf/pdf_rend.h"
#include "pdf/retired_logic.h"

namespace qorn {

int CPdfRend::RenderGroupPhase(CGara*, CPdfOutline*) { return 1; }
int CPdfRend::RenderPartialRanking(const CGaraExportItem&, CPdfOutline*) { return 1; }
int CPdfRend::RenderTopX(CGara*, CPdfOutline*) { return 1; }
int CPdfRend::RenderKnockOutTrees(const CGaraExportItem&, CPdfOutline*) { return 1; }
int CPdfRend::RenderKnockOutResults(const CGaraExportItem&, CPdfOutline*) { return 1; }
int CPdfRend::RenderTopABTrees(CGara*, CPdfOutline*) { return 1; }
int CPdfRend::RenderGaraEntries(CGara*, CPdfOutline*) { return 1; }

int CRetiredMap::FilterGara(CGara*) { return 1; }
int CRetiredMap::LeaveGroup(CGroupedMatches*) { return 1; }
int CRetiredMap::VisitMatch(CTMatch*) { return 1; }
CRetiredLogicPdf::CRetiredLogicPdf(CGara* gara) : CRetiredMap(gara) {}
int CRetiredLogicPdf::RenderPdf(CPdfDocument*, CPdfOutline*) { return 1; }

}  // namespace qorn
