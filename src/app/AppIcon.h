#pragma once

#include <QIcon>

namespace velisto {

// The program's icon, from the resources built into the program.
QIcon AppIcon();

}  // namespace velisto
