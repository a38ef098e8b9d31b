// The application object: start-up and shut-down of the program.
#pragma once

#include <wx/app.h>

namespace qorn {

class CQornApp : public wxApp {
 public:
  bool OnInit() override;
};

}  // namespace qorn
