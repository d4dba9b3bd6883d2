/*
 * Carries out the settings page's actions and serves its cell values straight from the shared
 * LayoutState, whose change signals onInit passes on. A password or WeChat change runs as a
 * coroutine: it notes its keypad or dialog id in a member, awaits the service, then checks that
 * this object, the overlay and the login are still there before it writes the user record back or
 * shows a message. The printer list is read on a pool thread and handed back to the main thread,
 * where the newest request wins.
 */
#include "SettingLogic.h"

#include "SettingState.h"
#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "flows/SafePasswordPrompt.h"
#include "flows/StartOfDayLoad.h"
#include "http/UserApi.h"
#include "res/Themes.h"
#include "session/LayoutState.h"
#include "utils/PrintQueue.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace {

// One star per character, so a log line shows a secret's length and nothing else of it.
QString stars(const QString& secret) {
    return QString(secret.size(), QLatin1Char('*'));
}

void logMiss(int misses) {
    Log::d(QStringLiteral("onMaxRetries ") + QString::number(misses));
}

}  // namespace

// Both objects are looked up with find and may be absent; then their signals simply stay
// unconnected.
void SettingLogic::onInit() {
    // Every start-of-day load reads the printer list anew.
    if (StartOfDayLoad* load = Registry::instance().find<StartOfDayLoad>()) {
        connect(load, &StartOfDayLoad::started, this, &SettingLogic::refreshPrinterDevices);
    }
    if (LayoutState* shared = Registry::instance().find<LayoutState>()) {
        connect(shared, &LayoutState::userInfoChanged, this, &SettingLogic::userChanged);
        connect(shared, &LayoutState::pageSizeChanged, this, &SettingLogic::pageSizeChanged);
        connect(shared, &LayoutState::showProductPictureChanged, this,
                &SettingLogic::showProductPictureChanged);
    }
}

LayoutState& SettingLogic::layout() const {
    return Registry::instance().get<LayoutState>();
}

// ---- the cells ----

QString SettingLogic::accountText() const {
    return layout().nickName();
}

bool SettingLogic::wechatBound() const {
    // A missing openid and an empty one both count as unbound.
    const auto& openid = layout().userInfo().openid;
    return openid && !openid->empty();
}

QString SettingLogic::wechatText() const {
    return wechatBound() ? QStringLiteral("已绑定") : QStringLiteral("点击绑定");
}

bool SettingLogic::hasSafePassword() const {
    return !layout().safePassword().isEmpty();
}

QString SettingLogic::safePasswordText() const {
    return hasSafePassword() ? QStringLiteral("点击修改") : QStringLiteral("点击设置");
}

int SettingLogic::pageSize() const {
    return layout().pageSize();
}

bool SettingLogic::showProductPicture() const {
    return layout().showProductPicture();
}

// ---- the numeric password ----

int SettingLogic::tapSafePassword() {
    Log::d(QStringLiteral("数字密码：") + stars(layout().safePassword()));
    return hasSafePassword() ? modifySafePassword() : setSafePassword();
}

int SettingLogic::modifySafePassword() {
    Log::d(QStringLiteral("modifySafePassword"));
    SafePasswordPrompt::Options options;
    options.title = QStringLiteral("请输入旧的数字密码");
    options.forgotLink = true;
    options.onMiss = logMiss;
    QPointer<SettingLogic> self(this);
    return SafePasswordPrompt::show(
        layout().safePassword(),
        [self](int padId) {
            // The old keypad closes first, and does so even when this object is gone; then the
            // keypad for the new password opens.
            Navigator::instance().close(padId);
            if (self) {
                self->setSafePassword();
            }
        },
        {}, std::move(options));
}

int SettingLogic::setSafePassword() {
    Log::d(QStringLiteral("setSafePwd"));
    SafePasswordPrompt::Creation creation;
    creation.onMiss = logMiss;
    QPointer<SettingLogic> self(this);
    return SafePasswordPrompt::create(std::move(creation), [self](int padId, const QString& digits) {
        Log::d(QStringLiteral("onConfirmed ") + stars(digits));
        // The keypad is left open here: uploadSafePassword closes it, at once when another upload
        // is running, else after the answer.
        if (self) {
            ErrorHelper::spawn(self->uploadSafePassword(padId, digits), "safe password");
        }
    });
}

QCoro::Task<void> SettingLogic::uploadSafePassword(int padId, QString digits) {
    if (m_uploadingPad != 0) {
        // An earlier new password is still on its way: this keypad took its digits and would wait forever.
        Navigator::instance().close(padId);
        ToastUtil::showToast(QStringLiteral("上一次的数字密码还在提交，请稍后再试"));
        co_return;
    }
    m_uploadingPad = padId;
    // Remembered before the wait: a different name afterwards means another user has logged in,
    // whose record must not get these digits.
    const std::string userName = layout().userInfo().userName;
    QPointer<SettingLogic> self(this);
    const ApiResult<Done> result = co_await UserApi::resetSafePassword(digits);
    if (!self) {
        co_return;
    }
    // Cleared ahead of the checks below; left set, it would turn away every later password.
    m_uploadingPad = 0;
    // Logged out meanwhile: the keypad went with the page, and the answer with it.
    if (!Navigator::instance().isOpen(padId) || layout().userInfo().userName != userName) {
        co_return;
    }
    Navigator::instance().close(padId);
    if (!result) {
        // The local copy stays as the service has it: a password only this screen knew would be gone at
        // the next load.
        ToastUtil::showToast(result.message.isEmpty() ? QStringLiteral("数字密码设置失败") : result.message);
        co_return;
    }
    UserInfo user = layout().userInfo();
    user.ext5 = digits.toStdString();
    layout().setUserInfo(user);
}

// ---- WeChat ----

QString SettingLogic::generateQRCode() const {
    const QString token = SpUtil::getToken();
    const QString address = UserApi::wechatBindAddress(token);
    // The token signs the phone in as this user: the log shows where it goes, not what it is.
    QString logged = address;
    // Relies on the address ending in the percent-encoded token, whose length can differ from the
    // raw one: a+b has 3 characters but a%2Bb has 5, so 5 are cut before the stars go on.
    logged.chop(QUrl::toPercentEncoding(token).size());
    Log::d(QStringLiteral("二维码地址: ") + logged + stars(token));
    return address;
}

int SettingLogic::tapWechat() {
    return wechatBound() ? unbindWechat() : bindWechat();
}

int SettingLogic::bindWechat() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("wechatBind");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("使用微信扫码登录")},
                     {QStringLiteral("address"), generateQRCode()},
                     {QStringLiteral("busy"), false}};
    QPointer<SettingLogic> self(this);
    // A repeated "bound" is ignored while a check is out; "cancel" still works then, and
    // confirmBound finds the dialog closed and drops the answer.
    overlay.onAction = [self](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("cancel")) {
            Navigator::instance().close(id);
        } else if (action == QLatin1String("bound") && self && self->m_checkingBind == 0) {
            ErrorHelper::spawn(self->confirmBound(id), "wechat bind");
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

QCoro::Task<void> SettingLogic::confirmBound(int dialogId) {
    // Set before the first wait, so a second tap already finds the check running.
    m_checkingBind = dialogId;
    Navigator::instance().updateProps(dialogId, {{QStringLiteral("busy"), true}});
    const std::string userName = layout().userInfo().userName;
    QPointer<SettingLogic> self(this);
    const ApiResult<UserInfo> result = co_await UserApi::user();
    if (!self) {
        co_return;
    }
    m_checkingBind = 0;
    if (!Navigator::instance().isOpen(dialogId) || layout().userInfo().userName != userName) {
        co_return;
    }
    // Busy is taken back for success and failure alike, so a dialog that stays open can be used
    // again.
    Navigator::instance().updateProps(dialogId, {{QStringLiteral("busy"), false}});
    if (!result) {
        ToastUtil::showToast(result.message.isEmpty() ? QStringLiteral("获取用户信息失败") : result.message);
        co_return;
    }
    UserInfo user = *result.data;
    if (user.userName != userName) {
        co_return;  // not the account this dialog binds
    }
    // Stored before the next test because wechatBound reads the shared record; when the account is
    // still unbound the dialog stays open for another try.
    layout().setUserInfo(user);
    if (!wechatBound()) {
        ToastUtil::showToast(QStringLiteral("尚未绑定，请用微信扫描二维码"));
        co_return;
    }
    Navigator::instance().close(dialogId);
    ToastUtil::showSnackBar(QStringLiteral("恭喜"), QStringLiteral("绑定成功"), Themes::instance().success());
}

int SettingLogic::unbindWechat() {
    // The callbacks are handed over before the dialog's id exists; the shared holder lets them
    // read it once it is filled in.
    auto id = std::make_shared<int>(0);
    QPointer<SettingLogic> self(this);
    *id = BrnDialogManager::showConfirmDialog(
        QStringLiteral("确认解绑微信吗？"), [id] { Navigator::instance().close(*id); },
        [self, id] {
            if (self && self->m_unbinding == 0) {
                ErrorHelper::spawn(self->confirmUnbind(*id), "wechat unbind");
            }
        },
        QString());
    return *id;
}

QCoro::Task<void> SettingLogic::confirmUnbind(int dialogId) {
    m_unbinding = dialogId;
    const std::string userName = layout().userInfo().userName;
    QPointer<SettingLogic> self(this);
    const ApiResult<Done> result = co_await UserApi::unbindWechat();
    if (!self) {
        co_return;
    }
    m_unbinding = 0;
    if (!Navigator::instance().isOpen(dialogId) || layout().userInfo().userName != userName) {
        co_return;
    }
    // After a refusal the dialog stays open and m_unbinding is already 0, so the cashier can
    // confirm again.
    if (!result) {
        ToastUtil::showToast(result.message.isEmpty() ? QStringLiteral("解绑失败") : result.message);
        co_return;
    }
    UserInfo user = layout().userInfo();
    // Dropping openid locally is enough to turn wechatBound false; the user is not read anew from
    // the service.
    user.openid.reset();
    layout().setUserInfo(user);
    ToastUtil::showToast(QStringLiteral("解绑成功"));
    Navigator::instance().close(dialogId);
}

// ---- the system settings ----

void SettingLogic::changePageSize(int size) {
    if (size <= 0) {
        return;
    }
    layout().setPageSize(size);
    SpUtil::setOrderPageSize(size);
    // Announced last, when both the shared state and the stored setting have the new size.
    Q_EMIT layout().pageSizeChosen();
}

void SettingLogic::setShowProductPicture(bool show) {
    layout().setShowProductPicture(show);
}

void SettingLogic::nav2SwitchModePage() {
    Navigator::instance().replaceAll(QStringLiteral("/SwitchMode"));
}

void SettingLogic::refreshPrinterDevices() {
    QPointer<SettingLogic> self(this);
    // With requests 3 and 4 out, the counter stands at 4, so an answer to 3 is dropped whenever it
    // arrives.
    const int asking = ++m_printerAsking;
    // Asking the spooler may take a while (a scheduler that does not answer is given up after a time-out).
    QThreadPool::globalInstance()->start([self, asking] {
        // This runs on a pool thread: self is only carried along here and is looked at back on the
        // main thread.
        const QList<SystemPrinter> printers = PrintQueue::rawPrinter()->printers();
        QList<PrinterDevice> devices;
        for (const SystemPrinter& printer : printers) {
            // The first match wins: a stopped printer that also takes no jobs shows as stopped,
            // and a ready one that is printing is caught before idle.
            const QString state = printer.state == QLatin1String("stopped") ? QStringLiteral("已停止")
                                  : !printer.ready ? QStringLiteral("不接收任务")
                                  : printer.state == QLatin1String("processing") ? QStringLiteral("打印中")
                                                                                 : QStringLiteral("空闲");
            devices.append({printer.name, printer.ready, state, printer.reasons});
        }
        // qApp lives in the main thread, so the call is queued there, and m_printerAsking and
        // SettingState are not touched from the pool thread.
        QMetaObject::invokeMethod(qApp, [self, asking, devices] {
            if (!self || asking != self->m_printerAsking) {
                return;
            }
            if (SettingState* state = Registry::instance().find<SettingState>()) {
                state->setPrinterDevices(devices);
                // setPrinterDevices stays silent when the list is equal; this signal also reports
                // an answer that changed nothing.
                Q_EMIT state->printerDevicesChanged();
            }
        });
    });
}

void SettingLogic::openPrintQueue() {
    Navigator::instance().push(QStringLiteral("/printQueue"));
}
