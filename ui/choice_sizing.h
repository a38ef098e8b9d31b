// A choice list that does not measure its items. GTK's combo box asks every item of its list for
// its size whenever its own size is asked, that is at the first layout after any change of its
// items: with the 200 competitions of a large meeting that took some 80 ms each time a meeting
// was opened. A window that places the choice at a width of its own does not need that.
#pragma once

class wxChoice;

namespace qorn {

// The choice asks only the item it shows for its size (its width then comes from the window's
// layout); the list it opens still shows every item. Nothing where the toolkit does not offer it.
void SizeChoiceByShownItem(wxChoice* choice);
// Whether the choice still measures every item (true where the toolkit cannot tell).
bool ChoiceMeasuresEveryItem(wxChoice* choice);

}  // namespace qorn
