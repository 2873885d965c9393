/*
 * Builds the font whose metrics set the size of the option pages and their controls.
 */
#include "app/DialogFont.h"

#include <QStringList>

namespace velisto {

QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPointSize(8);
  return font;
}

}  // namespace velisto
