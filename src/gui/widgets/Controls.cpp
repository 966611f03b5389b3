#include "Controls.h"

#include <QLabel>

QLabel *makeLabel(QWidget *parent, int x, int y, bool bold)
{
    auto *l = new QLabel(parent);
    l->move(x, y);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
