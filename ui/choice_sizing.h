// A choice list that does not measure its items, and whose items are put in at once. GTK's combo
// box asks every item of its list for its size whenever its own size is asked, that is at the
// first layout after any change of its items: with the 200 competitions of a large meeting that
// took some 80 ms each time a meeting was opened. A window that places the choice at a width of
// its own does not need that. Its popup list, a menu with an item for each of the choice's items,
// follows every item added or removed, searching all of its own items each time: 200 appends cost
// some 56 million instructions, where building the menu once from the finished list costs about
// a fifth of that.
#pragma once

class wxArrayString;
class wxChoice;

namespace qorn {

// The choice asks only the item it shows for its size (its width then comes from the window's
// layout); the list it opens still shows every item. Nothing where the toolkit does not offer it.
void SizeChoiceByShownItem(wxChoice* choice);
// Whether the choice still measures every item (true where the toolkit cannot tell).
bool ChoiceMeasuresEveryItem(wxChoice* choice);

// Appends the items after the choice's own, as wxChoice::Append does (the same items, client data
// slots and selection), with the popup list set aside meanwhile and built once at the end.
void AppendChoiceItems(wxChoice* choice, const wxArrayString& items);
// The choice's items become these: Clear then Append, with the popup list set aside meanwhile.
// The choice then has no selection, as after Clear.
void ReplaceChoiceItems(wxChoice* choice, const wxArrayString& items);

}  // namespace qorn
