/*
 * Runs the warehouse list with its card for adding and changing and its search dialog. The rows
 * come from listSql, which uses either the typed key or the statement the search dialog handed
 * over through showSearchResult. The card fills its fields in FormActivate and saves through ckAdd
 * or ckModify in btnSaveClick. It closes as accepted only after a successful save, and the list
 * then queries again and goes to the saved row.
 */
#include "masterdata/ckgl.h"

#include "core/apperror.h"
#include "core/params.h"
#include "masterdata/checktree.h"
#include "masterdata/ckgl_service.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

ListSpec ckSpec()
{
    ListSpec s;
    s.title = QStringLiteral("仓库管理");
    s.searchLabel = QStringLiteral("请输入仓库的相关信息进行查询：");
    s.searchOnEnter = true;
    s.columns = {{"ck_name", "仓库名称"}, {"ck_fzr", "负责人"},    {"ck_aname", "操作员"},
                 {"ck_tele", "联系电话"}, {"ck_address", "仓库地址"}, {"ck_default", "默认仓库"},
                 {"ck_sn", "仓库编号"},   {"ck_note", "备注"}};
    s.countField = QStringLiteral("ck_name");
    s.size = QSize(1000, 600);
    return s;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength) { return cardLineEdit(parent, name, maxLength, 260); }

} // namespace

TF_Ckgl::TF_Ckgl(QWidget* parent) : ListWindow(ckSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Ckgl"));
    searchButton()->setText(QStringLiteral("查询(F2)"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&T)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&V)"), true, false,
               [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&W)"), true, false,
               [this] { btnDeleClick(); }});
    addAction({QStringLiteral("search"), QStringLiteral("查找"), QStringLiteral("查找(&X)"), false, true,
               [this] { btnSearchClick(); }});
    addAction({QStringLiteral("all"), {}, QStringLiteral("全部(&Y)"), false, false, [this] {
                   // The stored search has to go before selectData, because an empty key alone
                   // would make listSql use it again.
                   m_searchResult.reset();
                   searchEdit()->clear();
                   selectData();
               }});
    addAction({QStringLiteral("print"), QStringLiteral("打印"), QStringLiteral("打印(&Z)"), true, false,
               [this] { btnPrinClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    // Refers to the action by the id given to it above, so the two strings must stay the same.
    setModifyAction(QStringLiteral("modi"));
    finishActions();
}

SortableSql TF_Ckgl::listSql(const QString& key, SqlParams& params)
{
    // A typed key ends the search for good. After a search, typing "A" lists by "A", and emptying
    // the box again gives the full list and not the earlier search result.
    if (!key.isEmpty())
        m_searchResult.reset();
    const BoundSql b = m_searchResult ? *m_searchResult : ckListSql(key);
    // Replaces whatever params held, so that the values belong to exactly this statement.
    params = b.params;
    return b.sortable();
}

void TF_Ckgl::FormActivate()
{
    // Done before the base class activates, so that a query made there does not repeat the search
    // of the last visit.
    m_searchResult.reset();
    ListWindow::FormActivate();
    afterRefresh(); // the footer's caption after the design's plain count
}

void TF_Ckgl::afterRefresh()
{
    // A negative index means that the grid has no such column, and then no footer is set.
    if (grid()->sourceColumn(QStringLiteral("ck_name")) >= 0)
        grid()->setFooterCount(QStringLiteral("ck_name"), QStringLiteral("合计:"));
}

void TF_Ckgl::btnAddClick()
{
    TF_Ckgl_Card dlg(CardMode::Add, {}, this);
    if (runModal(dlg) == QDialog::Accepted) {
        // The new row can be found only after a new query. A key or search still in force applies
        // to that query too, so the new warehouse may not be among the rows.
        selectData();
        locateRow(QStringLiteral("ck_sn"), dlg.code());
    }
}

void TF_Ckgl::btnModiClick()
{
    // Read before the dialog and the new query, after which another row may be the current one.
    const QString code = currentText(QStringLiteral("ck_sn"));
    TF_Ckgl_Card dlg(CardMode::Modify, code, this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("ck_sn"), code);
    }
}

void TF_Ckgl::btnDeleClick()
{
    // When ckDelete returns false the list is left as it is, without a new query.
    if (ckDelete(currentText(QStringLiteral("ck_sn"))))
        selectData();
}

void TF_Ckgl::btnSearchClick()
{
    // The result of runModal is not needed, because the dialog calls showSearchResult itself
    // before it closes.
    TF_Ckgl_Search dlg(this, this);
    runModal(dlg);
}

void TF_Ckgl::showSearchResult(const BoundSql& sql)
{
    m_searchResult = sql;
    {
        // The box must be empty, or listSql would take its text as a key and drop the result just
        // stored. The blocker keeps clear() from emitting textChanged, and its scope ends before
        // selectData, so the box signals normally again.
        const QSignalBlocker block(searchEdit());
        searchEdit()->clear();
    }
    selectData();
}

void TF_Ckgl::btnPrinClick() { printList(QStringLiteral("ckgl.fr3"), QStringLiteral("frxDBDataset1")); }

// ---- card --------------------------------------------------------------------

TF_Ckgl_Card::TF_Ckgl_Card(CardMode mode, const QString& code, QWidget* parent)
    : CardDialog(mode, parent), m_code(code)
{
    // One class serves as both the add and the modify window; the mode decides the object name and
    // the title.
    setObjectName(mode == CardMode::Add ? QStringLiteral("TF_Ckgl_Add") : QStringLiteral("TF_Ckgl_Modi"));
    setWindowTitle(mode == CardMode::Add ? QStringLiteral("增加仓库") : QStringLiteral("修改仓库"));
    auto* lay = new QHBoxLayout;
    auto* form = new QFormLayout;
    tname = edit(this, "tname", 32);
    tfzr = edit(this, "tfzr", 16);
    ttele = edit(this, "ttele", 32);
    taddress = edit(this, "taddress", 32);
    tnote = edit(this, "tnote", 64);
    form->addRow(QStringLiteral("仓库名称："), tname);
    form->addRow(QStringLiteral("负责人："), tfzr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("仓库地址："), taddress);
    form->addRow(QStringLiteral("备注："), tnote);
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    chkPos->hide(); // its value is written back as stored
    form->addRow(QString(), chkDefault);
    lay->addLayout(form, 1);
    tree = new NameCheckTree(this);
    tree->setObjectName(QStringLiteral("tvOperator"));
    tree->setMinimumWidth(200);
    lay->addWidget(tree);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(lay);
    outer->addLayout(buttonRow());
    resize(640, 360);
}

void TF_Ckgl_Card::FormActivate()
{
    // This one list supplies both the names and the ticks below. The tree matches them by
    // position, so both must come from the same order of operators.
    const QVector<CkOperator> ops = ckOperatorTree();
    QStringList names;
    for (const CkOperator& o : ops)
        names << o.name;
    // Has to come before setTicks, since rebuilding the tree unticks every box.
    tree->setNames(isAdd() ? QStringLiteral("选择操作员") : QStringLiteral("选择负责人"), names);
    if (isAdd()) {
        // Clears the fields here and not in the constructor, so a card that is activated again
        // also starts blank.
        for (QLineEdit* e : {tname, tfzr, ttele, taddress, tnote})
            e->clear();
        chkDefault->setChecked(false);
        chkPos->setChecked(false);
    } else {
        const CkCard c = ckLoad(m_code);
        tname->setText(c.name);
        tfzr->setText(c.fzr);
        ttele->setText(c.tele);
        taddress->setText(c.address);
        tnote->setText(c.note);
        chkDefault->setChecked(c.isDefault);
        chkPos->setChecked(c.isPos);
        // The stored names are joined with commas for the comparison with ops. A result of true,
        // false, true ticks the first and third operator.
        tree->setTicks(ckTickedOperators(ops, c.operators.join(QLatin1Char(','))));
    }
    tname->setFocus();
}

void TF_Ckgl_Card::btnSaveClick()
{
    CkCard c;
    c.name = tname->text();
    c.fzr = tfzr->text();
    c.tele = ttele->text();
    c.address = taddress->text();
    c.note = tnote->text();
    c.isDefault = chkDefault->isChecked();
    c.isPos = chkPos->isChecked();
    // Operators are passed on by name, as shown in the tree, not by a code.
    c.operators = tree->tickedNames();
    if (isAdd()) {
        // An empty code means that nothing was added; the card then stays open with the input
        // intact.
        const QString code = ckAdd(c);
        if (code.isEmpty())
            return;
        // Kept so that the list can look up the new row once the card has closed.
        m_code = code;
    } else if (!ckModify(m_code, c)) {
        return;
    }
    // Reached only after a successful save, which matters because the list queries again only on
    // Accepted.
    accept();
}

// ---- search ------------------------------------------------------------------

TF_Ckgl_Search::TF_Ckgl_Search(TF_Ckgl* list, QWidget* parent) : CardDialog(CardMode::Modify, parent), m_list(list)
{
    // The list is held as a plain pointer and must outlive this dialog. btnSearchClick ensures
    // that by running the dialog modally as a local object of the list's own method.
    setObjectName(QStringLiteral("TF_Ckgl_Search"));
    setWindowTitle(QStringLiteral("仓库查找"));
    auto* form = new QFormLayout;
    // The length limits equal those of the same fields on the card, so whatever can be typed there
    // can also be searched for in full.
    tname = edit(this, "tname", 32);
    tfzr = edit(this, "tfzr", 16);
    ttele = edit(this, "ttele", 32);
    taddress = edit(this, "taddress", 32);
    form->addRow(QStringLiteral("仓库名称："), tname);
    form->addRow(QStringLiteral("负责人："), tfzr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("仓库地址："), taddress);
    setButtons(QStringLiteral("查询(F5)"), QStringLiteral("退出(Esc)"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
    setFormFont(this);
}

void TF_Ckgl_Search::btnOKClick()
{
    // The list queries while this dialog is still open. The four arguments are all strings, so
    // swapping two of them would compile and search the wrong columns.
    m_list->showSearchResult(ckSearchSql(tname->text(), tfzr->text(), ttele->text(), taddress->text()));
    accept();
}

} // namespace velko
