// The steps of a command that opens a dialog at most once: the reference is
// set exactly while the dialog runs, however its run ends, and a second call
// meanwhile makes no second dialog.
#include "forms/OpenOnce.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Calls openOnce with this shared pointer and a lambda that creates the dialog. Where a dialog is
// to run, the lambda also queues a zero-delay timer on it, which fires once events are processed,
// looks at the state from inside and closes the dialog. Without that closing step the call would
// wait for a user.
QDialog *openDialog = nullptr;

} // namespace

class OpenOnceTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, so one that stops at a failed check leaves no stale pointer
    // for the next.
    void cleanup() { openDialog = nullptr; }
    void referenceIsSetWhileTheDialogRunsAndClearedAfter();
    void secondCallWhileOpenMakesNoSecondDialog();
    void failedCreationLeavesNoReference();
};

void OpenOnceTest::referenceIsSetWhileTheDialogRunsAndClearedAfter()
{
    QPointer<QDialog> made;
    // Plain addresses for comparison: the dialog is gone when they are compared, so they must not
    // be dereferenced.
    const void *madeAt = nullptr;
    const void *seen = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    const auto result = openOnce(openDialog, [&] {
        auto dialog = std::make_unique<QDialog>();
        made = dialog.get();
        madeAt = dialog.get();
        QTimer::singleShot(0, dialog.get(), [&] {
            seen = openDialog;
            modality = made->windowModality();
            made->accept();
        });
        return dialog;
    });
    QCOMPARE(result, std::optional<int>(QDialog::Accepted));
    QCOMPARE(seen, madeAt);
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(made.isNull());
    QCOMPARE(openDialog, nullptr);
}

void OpenOnceTest::secondCallWhileOpenMakesNoSecondDialog()
{
    int made = 0;
    // Starts as 0, so the nullopt expected below can come from nowhere but the inner call.
    std::optional<int> inner = 0;
    auto create = [&] {
        ++made;
        auto dialog = std::make_unique<QDialog>();
        // The raw pointer is copied into the closure because the local unique_ptr is moved out by
        // the return before the timer fires.
        QTimer::singleShot(0, dialog.get(), [&, dialog = dialog.get()] {
            inner = openOnce(openDialog, [&] { ++made; return std::make_unique<QDialog>(); });
            dialog->reject();
        });
        return dialog;
    };
    QCOMPARE(openOnce(openDialog, create), std::optional<int>(QDialog::Rejected));
    QCOMPARE(made, 1);
    QCOMPARE(inner, std::nullopt);
    QCOMPARE(openDialog, nullptr);
}

void OpenOnceTest::failedCreationLeavesNoReference()
{
    auto failing = []() -> std::unique_ptr<QDialog> { throw std::runtime_error("no dialog"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, openOnce(openDialog, failing));
    QCOMPARE(openDialog, nullptr);
    // A later command still opens one.
    bool ran = false;
    openOnce(openDialog, [&] {
        auto dialog = std::make_unique<QDialog>();
        QTimer::singleShot(0, dialog.get(), [&, dialog = dialog.get()] {
            ran = true;
            dialog->reject();
        });
        return dialog;
    });
    QVERIFY(ran);
}

QTEST_MAIN(OpenOnceTest)
#include "tst_open_once.moc"
