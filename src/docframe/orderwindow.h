#pragma once
// The window of an order kind (purchase CD, sales XD): the document frame's
// window without the order import (orders are what the others import), its
// barcode panel reading the part of a code before a full-width comma.
#include "docframe/docwindow.h"

#include <QList>

namespace velko::doc {

class OrderWindow : public DocWindow {
    Q_OBJECT
public:
    OrderWindow(const DocKind& kind, const DocForms& forms, QWidget* parent = nullptr);

protected:
    // A command the order window keeps hidden, whatever the activation's rights show.
    void keepHidden(QWidget* w);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void adjust();
    QList<QWidget*> m_hidden;
};

} // namespace velko::doc
