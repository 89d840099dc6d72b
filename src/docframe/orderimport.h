#pragma once
// Lines of approved orders into the document being entered ("导入订单"):
// a whole order replaces the document's lines (单据表), chosen order lines
// are appended to them (明细表). Each copied line links its order line (id3
// = the order line's id2) and its order (gl_djh2); the document's approval
// then posts the taken quantities back to the order. One dialog and one
// set of statements for every pair of an OrderLink.
#include "core/dataset.h"
#include "docframe/docorder.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace velko {
class Grid;
class DataSetModel;
} // namespace velko

namespace velko::doc {

class DocEntry;

// The lists of the dialog.
struct OrderImportFilter {
    QString from, to;          // "yyyy-MM-dd"
    QString ckSn = QStringLiteral("-1"); // "-1": every warehouse
    QString key;
    bool showDone = false;     // "显示已完成单据": completed (and void) orders too
};
// Approved orders offered (单据表): by default not void and with open lines.
void orderListSql(const OrderLink& l, const OrderImportFilter& f, QString& sql, SqlParams& params);
// Order lines offered (明细表): by default only open lines.
void orderLineListSql(const OrderLink& l, const OrderImportFilter& f, QString& sql, SqlParams& params);

// The whole order `order` replaces the lines of the document being entered
// and fills its head; `original` takes the ordered quantities instead of
// the open ones. Refuses a void or unapproved order (false).
bool importOrder(const OrderLink& l, DocEntry& e, const QString& order, bool original);
// Order lines `ids` are appended to the document. Lines already on it,
// lines of void or unapproved orders and lines of another party's order
// are refused (one message names them). The head follows the order of the
// first line taken when the document had no lines. The number of lines copied.
int importOrderLines(const OrderLink& l, DocEntry& e, const QList<qint64>& ids, bool original);

class DocHost;

class OrderImportDialog : public QDialog {
    Q_OBJECT
public:
    OrderImportDialog(const OrderLink& link, QWidget* parent = nullptr);

    void FormActivate();
    void btnSearch3Click();
    void setCgsp();
    void btn_OK3Click();
    void btnRAddClick();

    QCheckBox *chkYs = nullptr, *chkDr = nullptr;
    QRadioButton *rDjb = nullptr, *rMxb = nullptr;
    QDateEdit *tdate31 = nullptr, *tdate32 = nullptr;
    QComboBox* comCk3 = nullptr;
    QLineEdit* tKey3 = nullptr;
    QLabel* lblOrder = nullptr;
    QPushButton *btnOK3 = nullptr, *btnExport3 = nullptr, *btnExit3 = nullptr, *btnSearch3 = nullptr;
    Grid *cxGrid1View = nullptr, *cxGrid2View = nullptr, *cxGrid21View = nullptr;
    QWidget *panelDjb = nullptr, *panelMxb = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The document window's header shows what the import filled in.
    void refreshTarget();
    void formatLines(Grid* g);
    // The window the lines go to: the one that opened the dialog, when it enters the target kind.
    DocHost* target() const;
    const OrderLink& m_link;
    DocHost* m_host = nullptr;
    DataSet m_orders, m_orderLines, m_lines;
    DataSetModel *m_ordersModel = nullptr, *m_orderLinesModel = nullptr, *m_linesModel = nullptr;
};

} // namespace velko::doc
