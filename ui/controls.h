// The small controls and view helpers in one include: the sort state of list columns, the
// anchoring of dialog controls, the colour edit, the icon list and the colour schemes. (The
// command object the document hands to its views is CCommand in document/qorn_doc.h.)
#pragma once

#include "ui/color_edit.h"
#include "ui/color_schemes.h"
#include "ui/my_icons.h"
#include "ui/sort_column.h"
#include "ui/widgets_handler.h"
