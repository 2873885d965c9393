#include "app/AppIcon.h"

#include <QImageReader>

// Resources linked from a static library register only when named once.
static void InitIconResources() { Q_INIT_RESOURCE(velisto); }

namespace velisto {

QIcon AppIcon() {
  InitIconResources();
  // Qt draws SVG only with its optional SVG plugin; the PNG drawn from the
  // same picture serves where that plugin is not installed.
  if (QImageReader::supportedImageFormats().contains("svg"))
    return QIcon(QStringLiteral(":/velisto/velisto.svg"));
  return QIcon(QStringLiteral(":/velisto/velisto.png"));
}

}  // namespace velisto
