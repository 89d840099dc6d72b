/*
 * Runs the frame's line editor on the gift kind, with the note limited to 64 characters. On show
 * the base handler runs first and the rows are hidden after it, so rows it may have shown end up
 * hidden.
 */
#include "sales/spxs_sele2.h"

#include "sales/spxs_add2.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

TF_Spxs_Sele2::TF_Spxs_Sele2(QWidget* parent) : doc::DocLineEditor(spxsGiftKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele2"));
    btnPic->hide();
    tnote->setMaxLength(64);
}

void TF_Spxs_Sele2::showEvent(QShowEvent* e)
{
    doc::DocLineEditor::showEvent(e);
    // Only the quantity and the note are the operator's.
    for (QWidget* w : std::initializer_list<QWidget*>{tgpjjj, ttax, ttaxdj, tdzl, tzje, comDw})
        setRowVisible(w, false);
}

} // namespace velko
