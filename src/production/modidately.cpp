/*
 * Edits the head of one pending production or department document: department, warehouse,
 * employee, date and note. The constructor builds the widgets and gives m_run the five prefix
 * descriptions from prodHeaderKinds(). On showing, FormActivate fills the lists and loads the
 * document named in gModiDateDjh. A date change goes to m_run at once, while the other fields are
 * copied into m_run.head when saving. After a successful save the window that opened the dialog is
 * refreshed and the dialog closes.
 */
#include "production/modidately.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/dochost.h"
#include "docframe/headdialog.h"
#include "posting/stockcheck.h"
#include "production/bmlykind.h"
#include "production/bmthkind.h"
#include "production/scrkkind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

namespace {

// Builds the description for one prefix over its document kind. The stock callbacks are set for ST
// and LY alone, whose goods leave the warehouse; SC, LT and LF keep whatever HeaderChangeKind has
// by default.
doc::HeaderChangeKind production(const char* prefix, const doc::DocKind& (*kind)())
{
    doc::HeaderChangeKind s;
    s.prefix = QLatin1String(prefix);
    s.kind = kind;
    s.settlement = false;
    if (s.prefix == QLatin1String("ST")) {
        // The goods go back out of the chosen warehouse: each must have its stock row there.
        s.warehouseRefusal = [](const QString& n0, const QString& ck) {
            // Finds the first line, by id, whose goods have no stock row in warehouse ck. An empty
            // result means there is none, and the empty string returned then means no refusal.
            const QString g = getSqlValue(QStringLiteral("select g_sn from jxc_scrksp where gl_djh=? and g_sn not in "
                                                         "(select g_sn from jxc_kcsp where ck_sn=?) order by id limit 1"),
                                          {n0, ck});
            return g.isEmpty() ? QString()
                               : QStringLiteral("当前仓库中不存在商品：“") + g + QStringLiteral("”，不能更换仓库！");
        };
        s.shortage = [](const QString& n0, const QString&, const QString& ck) {
            return checkKcSl(n0, ck, QStringLiteral("ST"));
        };
    }
    // A requisition gets the quantity check but no warehouseRefusal, unlike a return.
    if (s.prefix == QLatin1String("LY"))
        s.shortage = [](const QString& n0, const QString&, const QString& ck) {
            return checkKcSl(n0, ck, QStringLiteral("LY"));
        };
    return s;
}

} // namespace

// The list holds pointers to function-local statics, built on the first call and kept until the
// program ends, so the dialogs may go on using them.
const QList<const doc::HeaderChangeKind*>& prodHeaderKinds()
{
    static const doc::HeaderChangeKind sc = production("SC", scrkKind), st = production("ST", sctkKind),
                                       ly = production("LY", bmlyKind), lt = production("LT", bmthKind), lf = [] {
                                           // Listed with the returns, shown here, never changed.
                                           doc::HeaderChangeKind s = production("LF", bmthKind);
                                           // LF shares bmthKind with LT; this flag alone sets it
                                           // apart, and btnSaveClick then closes the dialog
                                           // without saving.
                                           s.writes = false;
                                           return s;
                                       }();
    static const QList<const doc::HeaderChangeKind*> kinds{&sc, &st, &ly, &lt, &lf};
    return kinds;
}

TF_ModiDateLy::TF_ModiDateLy(QWidget* parent)
    : QDialog(parent), m_run(prodHeaderKinds()), m_opener(doc::hostOf<doc::DocHost>(this))
{
    setObjectName(QStringLiteral("TF_ModiDateLy"));
    setWindowTitle(QStringLiteral("修改开单日期"));
    setFormFont(this);
    setMinimumWidth(420);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gldjh = doc::numberLabel(this, "gldjh");
    form->addRow(QStringLiteral("单号："), gldjh);
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(false);
        return c;
    };
    comDept = combo("comDept");
    form->addRow(QStringLiteral("部门名称："), comDept);
    comCk2 = combo("comCk2");
    form->addRow(QStringLiteral("仓库名称："), comCk2);
    comUser = combo("comUser");
    form->addRow(QStringLiteral("经办人："), comUser);
    // m_settingUp is raised around the fill in FormActivate and the rollback in dateCgChange, to
    // mark dates set by code rather than by the user.
    dateCg = doc::headDateEdit(this, m_settingUp, [this] { dateCgChange(); });
    form->addRow(QStringLiteral("开单日期："), dateCg);
    tnote = doc::headNoteEdit(this, 100);
    tnote->setMaximumHeight(80);
    form->addRow(QStringLiteral("备         注："), tnote);
    v->addLayout(form);
    v->addLayout(doc::saveExitRow(this, btnSave, btnExit, [this] { btnSaveClick(); }));
}

// Loads on the program's own show events. Spontaneous ones come from the window system, such as
// restoring a minimised window, and a reload there would throw away what the user has entered.
void TF_ModiDateLy::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void TF_ModiDateLy::FormActivate()
{
    m_settingUp = true;
    // The lists must be filled before the stored names are looked up in them with findText below.
    fillComCode(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                QStringLiteral("id"));
    fillOperatorCk(comCk2);
    fillComUser(comUser, QStringLiteral("u_xs"));
    const bool loaded = m_run.load(gModiDateDjh, QStringLiteral("cgjh"));
    gldjh->setText(loaded ? m_run.head.number : gModiDateDjh);
    // With nothing loaded the disabled button also serves as a flag: dateCgChange and btnSaveClick
    // both return at once when they see it.
    btnSave->setEnabled(loaded);
    if (loaded) {
        const doc::ModiDateHead& h = m_run.head;
        // A name not in its list leaves the combo without a choice; the save keeps the stored code.
        comDept->setCurrentIndex(comDept->findText(h.ghsName));
        comCk2->setCurrentIndex(comCk2->findText(h.ckName));
        comUser->setCurrentIndex(comUser->findText(h.uName));
        dateCg->setDate(QDate::fromString(h.date, QStringLiteral("yyyy-MM-dd")));
        tnote->setPlainText(h.note);
    }
    m_settingUp = false;
}

// Tries the new date as soon as it is chosen. If m_run refuses, the edit goes back to the date
// still held in m_run.head. The number is shown again in either case, since it can change with the
// date.
void TF_ModiDateLy::dateCgChange()
{
    if (!btnSave->isEnabled())
        return;
    if (!m_run.changeDate(dateCg->date().toString(QStringLiteral("yyyy-MM-dd")))) {
        m_settingUp = true;
        dateCg->setDate(QDate::fromString(m_run.head.date, QStringLiteral("yyyy-MM-dd")));
        m_settingUp = false;
    }
    gldjh->setText(m_run.head.number);
}

// F5 calls this directly, so the button's enabled state has to be tested here too.
void TF_ModiDateLy::btnSaveClick()
{
    if (!btnSave->isEnabled())
        return;
    if (!m_run.spec().writes) {
        accept();
        return;
    }
    doc::ModiDateHead& h = m_run.head;
    // Code and name are replaced together so that they stay a pair; an index of -1 leaves both as
    // loaded.
    if (comDept->currentIndex() >= 0) {
        h.ghsSn = getComCode(comDept);
        h.ghsName = comDept->currentText();
    }
    if (comCk2->currentIndex() >= 0) {
        h.ckSn = getComCode(comCk2);
        h.ckName = comCk2->currentText();
    }
    if (comUser->currentIndex() >= 0) {
        h.uSn = getComCode(comUser);
        h.uName = comUser->currentText();
    }
    h.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.note = tnote->toPlainText();
    // A save that fails leaves the dialog open with the user's entries still in place.
    if (!m_run.save())
        return;
    gldjh->setText(m_run.savedNumber());
    doc::refreshHeaderChangeOpener(m_opener, m_run.kind());
    accept();
}

// F5 saves and Escape leaves without saving; other keys keep QDialog's handling.
void TF_ModiDateLy::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_F5: btnSaveClick(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

} // namespace velko
