/*
 * Supplies entry dialogs with a print button and with filled or empty combos. A dialog calls
 * addPrintButton once while it is built and showPrintButton afterwards, which uses the button
 * without testing for null. The button and F4 both end in the dialog's own btnPrinClick, run
 * through guarded.
 */
#include "finance/cash_entry.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/globals.h"
#include "core/params.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace velko {

void CashEntryDialog::addPrintButton()
{
    btnPrin = new QPushButton(QStringLiteral("打印(F4)"), this);
    btnPrin->setObjectName(QStringLiteral("btnPrin"));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then start
    // a print.
    btnPrin->setAutoDefault(false);
    buttonRow()->insertWidget(1, btnPrin);
    connect(btnPrin, &QPushButton::clicked, this, [this] { guarded([this] { btnPrinClick(); }); });
}

void CashEntryDialog::showPrintButton() { btnPrin->setVisible(!isParaOn(gCsBcqdy)); }

void CashEntryDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4) {
        guarded([this] { btnPrinClick(); });
        // F4 ends here and is not passed on to CardDialog.
        return;
    }
    CardDialog::keyPressEvent(e);
}

void fillAccountCombo(QComboBox* box)
{
    fillComCode(box, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
}

void fillEmployeeCombo(QComboBox* box)
{
    fillComCodeWhere(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                     QStringLiteral("id"), SqlWhere::eq(QStringLiteral("u_jy"), 0).andNe(QStringLiteral("u_name"), QStringLiteral("")));
}

// An unknown text gives index -1, which clears an earlier choice instead of keeping it.
void chooseByText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

QComboBox* makeEntryCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(220);
    return c;
}

} // namespace velko
