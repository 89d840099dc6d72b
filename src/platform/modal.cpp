#include "platform/modal.h"
#include "platform/screenfit.h"

#include <QDialog>

namespace velko {
namespace {
ModalHandler& handler()
{
    static ModalHandler h;
    return h;
}
} // namespace

int runModal(QDialog& dlg)
{
    fitWindowToScreen(&dlg);
    if (auto& h = handler())
        return h(dlg);
    return dlg.exec();
}

ModalHandler setModalHandler(ModalHandler h)
{
    ModalHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace velko
