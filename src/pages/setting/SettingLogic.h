#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

#include <QCoroTask>
#include <QString>

class LayoutState;
class SettingState;

// The settings page's operations: the numeric password, the WeChat binding, the order page size, the
// product pictures, the cashier mode, the printer list and logging out.
class SettingLogic : public Controller {
    Q_OBJECT
    // The cells' values.
    Q_PROPERTY(QString accountText READ accountText NOTIFY userChanged)
    Q_PROPERTY(bool wechatBound READ wechatBound NOTIFY userChanged)
    Q_PROPERTY(QString wechatText READ wechatText NOTIFY userChanged)
    Q_PROPERTY(bool hasSafePassword READ hasSafePassword NOTIFY userChanged)
    Q_PROPERTY(QString safePasswordText READ safePasswordText NOTIFY userChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY pageSizeChanged)
    Q_PROPERTY(bool showProductPicture READ showProductPicture NOTIFY showProductPictureChanged)
    Q_PROPERTY(int maxPageSize READ maxPageSize CONSTANT)

public:
    // The page size stepper's range: the service lists at most this many orders at once.
    static constexpr int kMaxPageSize = 1000;

    using Controller::Controller;
    void onInit() override;

    QString accountText() const;
    bool wechatBound() const;
    QString wechatText() const;
    bool hasSafePassword() const;
    QString safePasswordText() const;
    int pageSize() const;
    bool showProductPicture() const;
    int maxPageSize() const { return kMaxPageSize; }

    // "数字密码": change the password when there is one, else set one. Returns the keypad's id.
    Q_INVOKABLE int tapSafePassword();
    Q_INVOKABLE int setSafePassword();
    Q_INVOKABLE int modifySafePassword();
    // "绑定微信": bind when unbound, else ask to unbind. Returns the dialog's id.
    Q_INVOKABLE int tapWechat();
    Q_INVOKABLE int bindWechat();
    Q_INVOKABLE int unbindWechat();
    // The page a phone opens to bind the user's WeChat account (shown as a QR code).
    Q_INVOKABLE QString generateQRCode() const;
    // A value above 0 becomes the order page size (kept for the next start) and the history reloads.
    Q_INVOKABLE void changePageSize(int size);
    // For this run only: every start shows the pictures.
    Q_INVOKABLE void setShowProductPicture(bool show);
    Q_INVOKABLE void nav2SwitchModePage();
    // Re-reads the system's printers and their state (off the UI thread; the list follows).
    Q_INVOKABLE void refreshPrinterDevices();
    // "打印队列": the day's print jobs.
    Q_INVOKABLE void openPrintQueue();
Q_SIGNALS:
    void userChanged();
    void pageSizeChanged();
    void showProductPictureChanged();

private:
    LayoutState& layout() const;
    QCoro::Task<void> uploadSafePassword(int padId, QString digits);
    QCoro::Task<void> confirmBound(int dialogId);
    QCoro::Task<void> confirmUnbind(int dialogId);

    // The keypad or dialog whose request is out: one at a time, and its late answer finds it still open.
    int m_uploadingPad = 0;
    int m_checkingBind = 0;
    int m_unbinding = 0;
    // Askings of the spooler may answer out of order: only the newest one's list is shown.
    int m_printerAsking = 0;
};

PLATTIX_QML_SINGLETON(SettingLogic);
