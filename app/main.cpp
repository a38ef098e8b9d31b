// The program's entry: wxWidgets starts the application object.
#include "shell/qorn_app.h"

wxIMPLEMENT_APP(qorn::CQornApp);
