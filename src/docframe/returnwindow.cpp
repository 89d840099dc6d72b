#include "docframe/returnwindow.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "docframe/docui.h"
#include "platform/prompt.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko::doc {

ReturnWindow::ReturnWindow(const DocKind& kind, const DocForms& forms, WholeReturn whole, QWidget* parent)
    : DocWindow(kind, forms, parent), m_whole(std::move(whole))
{
    auto* box = findChild<QGroupBox*>(QStringLiteral("RzGroupBox_Btns"));
    btnZdth = docButton(box, "btnZdth", QStringLiteral("整单退货"));
    if (auto* row = qobject_cast<QBoxLayout*>(box->layout()))
        row->insertWidget(row->count() - 1, btnZdth); // before the stretch
    connect(btnZdth, &QPushButton::clicked, this, guardedSlot([this] { btnZdthClick(); }));
    // The rest of a return always goes on the party's account: the label says so
    // where the settlement combo of other kinds stands.
    for (QGridLayout* g : findChildren<QGridLayout*>()) {
        const int i = g->indexOf(comJsfs);
        if (i < 0)
            continue;
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        auto* rest = new QLabel(kind.text("restLabel", QStringLiteral("余款记入应付帐款")), this);
        rest->setObjectName(QStringLiteral("lYkjr"));
        g->addWidget(rest, r, c);
        break;
    }
    // A whole return keeps the source's party and warehouse until it is saved or discarded.
    connect(this, &DocWindow::entryReset, this, [this] {
        tghs->setEnabled(true);
        comCk->setEnabled(true);
    });
}

void ReturnWindow::showEvent(QShowEvent* e)
{
    // The frame's activation sets the window up afresh (and clears the
    // hand-off); a source handed over is taken over after it.
    const QString source = e->spontaneous() ? QString() : gZdthDjh;
    DocWindow::showEvent(e);
    if (e->spontaneous())
        return;
    adjust();
    if (!source.isEmpty())
        guarded([&] { takeOver(source, false); });
}

void ReturnWindow::takeOver(const QString& source, bool picked)
{
    readHeader();
    if (!m_whole.takeOver(entry(), source, picked)) {
        // Nothing taken over: a later save must not mark that source.
        gZdthDjh.clear();
        return;
    }
    showHeader();
    openGridViewData();
    const DocHeader& h = entry().header;
    if (const int ck = comCk->findText(h.ckName); ck >= 0)
        comCk->setCurrentIndex(ck);
    if (const int u = comUser->findText(h.uName); u >= 0)
        comUser->setCurrentIndex(u);
    tghs->setEnabled(false);
    comCk->setEnabled(false);
}

void ReturnWindow::btnZdthClick()
{
    const QString refusal = m_whole.refusal ? m_whole.refusal(*this) : QString();
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    const QString keepMode = gOpenMode;
    gOpenMode = kind().tag;
    gZdthDjh.clear();
    openForm(m_whole.queryForm, this, m_whole.queryCaption);
    gOpenMode = keepMode;
    if (!gZdthDjh.isEmpty())
        takeOver(gZdthDjh, true);
}

void ReturnWindow::closeEvent(QCloseEvent* e)
{
    DocWindow::closeEvent(e);
    if (e->isAccepted())
        gZdthDjh.clear();
}

} // namespace velko::doc
