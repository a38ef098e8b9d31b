#include "foundation/os_dep.h"
