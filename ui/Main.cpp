/*
 * Builds and runs the main window: fixed-geometry option controls, a file list, two progress bars,
 * a menu and a tray icon. Files reach the list from the command line, the chooser or a drop; all
 * three go through folder expansion, and each row keeps its path bytes, operation and state as
 * item data. Each settings change is republished to the LiveSettings object that b_startClick
 * hands to the TFileOpera worker together with the rows. The worker's signals update the rows and
 * the total bar, while per-file progress comes from the worker thread as FileMessageEvents posted
 * by the receiver registered in FormCreate. While worker_ exists, choosing, starting and dropping
 * are refused, and a close only requests a stop and finishes in BatchEnded.
 */
#include "ui/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <iterator>

#include "engine/FileFormat.h"
#include "engine/ProgressMessages.h"
#include "platform/Executable.h"
#include "platform/File.h"
#include "ui/About.h"
#include "ui/PartsProgressBar.h"
#include "ui/PasswordValidator.h"
#include "ui/WindowLook.h"
#include "worker/F_oper.h"
#include "worker/FileOpera.h"
#include "worker/FolderWalk.h"

namespace {

// Resolved against the executable's directory in N2Click and handed to xdg-open.
constexpr char kHelpFile[] = "VORNAL_HELP.CHM";
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 75;

// Also the column under which each role's data is stored.
enum Column { kPathColumn = 0, kOperationColumn = 1, kStatusColumn = 2 };
// The exact bytes of an item's file name, which its caption may not show faithfully.
constexpr int kPathRole = Qt::UserRole;
// An item's BatchOperation, kept beside the text that shows it.
constexpr int kOperationRole = Qt::UserRole + 1;
// Roles are looked up by number, so all three must differ; the two here differ by construction,
// and this checks both against the header's value.
static_assert(kOperationRole != kItemStateRole && kPathRole != kItemStateRole);

// A progress message from the file job, carried to the user-interface thread.
class FileMessageEvent : public QEvent {
  public:
    // The function-local static registers the type once, thread-safely by the language rules, so
    // the worker thread's constructions and event() all see the same number.
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    // `posted` is the platform message number that event() compares with WM_FILE_BEGIN and
    // WM_FILE_PROGRESS, and `value` is its wparam; lparam is dropped before this point.
    FileMessageEvent(unsigned posted, qint64 value)
        : QEvent(Kind()), message(posted), wparam(value) {}

    const unsigned message;
    const qint64 wparam;
};

// Returns the same pointer so a widget can be created, named and stored in one expression; the
// name lets it be found by object name.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The label is sized to its text; the parent owns it, so the pointer may be ignored.
QLabel* PlacedLabel(const char* text, QWidget* parent, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// All or nothing: a single non-local URL empties the result, so a mixed drop is refused whole.
// Null data or data without URLs also gives an empty list.
QStringList LocalFilesOf(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

// The default ChooseFiles and Launch are set before the controls exist; they only touch OpenDlg
// and the window when called later.
TfrmMain::TfrmMain(std::vector<std::string> commandLine, QWidget* parent)
    : QMainWindow(parent), settings_(std::make_shared<LiveSettings>()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvel"));
    ApplyWindowLook(*this);
    // A cancelled dialog gives an empty list, which b_choseClick treats as nothing to add.
    ChooseFiles = [this] {
        return OpenDlg->exec() == QDialog::Accepted ? OpenDlg->selectedFiles() : QStringList();
    };
    Launch = [this](const QString& program, const QStringList& arguments, const QString& directory,
                    const LaunchEnded& ended) {
        auto* opener = new QProcess(this);
        // The child's output goes straight to this program's own output channels instead of being
        // buffered.
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        opener->setWorkingDirectory(directory);
        connect(opener, &QProcess::errorOccurred, this,
                [opener, program, ended](QProcess::ProcessError error) {
                    // Qt emits no finished signal after FailedToStart, so this path reports and
                    // frees the process itself; any other error is left to the finished handler.
                    if (error == QProcess::FailedToStart) {
                        ended(QStringLiteral("无法启动 %1。").arg(program));
                        opener->deleteLater();
                    }
                });
        connect(opener, &QProcess::finished, this,
                [opener, program, ended](int code, QProcess::ExitStatus status) {
                    if (status == QProcess::CrashExit) {
                        ended(QStringLiteral("%1 异常结束。").arg(program));
                    } else {
                        // Exit code 0 gives the empty text N2Click reads as success; code 2 gives
                        // "xdg-open 没有打开它（退出状态 2）。".
                        ended(code == 0 ? QString()
                                        : QStringLiteral("%1 没有打开它（退出状态 %2）。")
                                              .arg(program)
                                              .arg(code));
                    }
                    // deleteLater, not delete: the process is still emitting the signal that runs
                    // this lambda.
                    opener->deleteLater();
                });
        opener->start(program, arguments);
    };

    BuildControls();
    BuildMenu();
    BuildTrayIcon();
    DescribeForScreenReaders();
    SetTabOrder();
    ConnectHandlers();
    DrawFromWindowPalette(*this);
    // Must follow BuildControls: it reads the slider and fields, and gives the worker's settings
    // their first values.
    PublishSettings();
    ShowGrade();
    // Last, because it may fill the list, which needs every control and handler in place.
    FormCreate(commandLine);
}

TfrmMain::~TfrmMain() {
    // Normally the batch has ended before the window goes; if not, the worker's own
    // destructor stops and joins it here, before anything it reports to is gone.
    worker_.reset();
    // Unregistered after the worker is gone, so no message can be posted to a window being
    // destroyed.
    platform::unregister_receiver(handle_);
    // A copy, because compare_exchange_strong writes the current value into it on failure; a
    // handle published by another window is left in place.
    platform::WindowHandle ours = handle_;
    MainWindowHandle.compare_exchange_strong(ours, 0);
}

void TfrmMain::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->setAutoFillBackground(true);

    RzGroupBox1 = Named(new QGroupBox(client), "RzGroupBox1");
    RzGroupBox1->setGeometry(8, 6, 417, 217);

    RzGroupBox2 = Named(new QGroupBox(QStringLiteral("操作"), RzGroupBox1), "RzGroupBox2");
    RzGroupBox2->setGeometry(12, 12, 185, 45);
    B_lock = Named(new QRadioButton(QStringLiteral("加密"), RzGroupBox2), "B_lock");
    B_lock->setGeometry(16, 16, 57, 17);
    // Encrypt is the default, so files added by the chooser or a drop without a choice are
    // encrypted.
    B_lock->setChecked(true);
    b_unlock = Named(new QRadioButton(QStringLiteral("解密"), RzGroupBox2), "b_unlock");
    b_unlock->setGeometry(96, 16, 57, 17);

    RzGroupBox3 = Named(new QGroupBox(QStringLiteral("加密等级"), RzGroupBox1), "RzGroupBox3");
    RzGroupBox3->setGeometry(12, 57, 185, 45);
    PlacedLabel("低", RzGroupBox3, 8, 18);
    b_grade = Named(new QSlider(Qt::Horizontal, RzGroupBox3), "b_grade");
    b_grade->setGeometry(24, 16, 129, 22);
    b_grade->setRange(MIN_GRADE, MAX_GRADE);
    // Page step 1 makes PageUp and PageDown move one grade, as the arrow keys do.
    b_grade->setValue(9);
    b_grade->setTickPosition(QSlider::TicksBelow);
    b_grade->setTickInterval(1);
    b_grade->setPageStep(1);
    PlacedLabel("高", RzGroupBox3, 152, 18);

    RzGroupBox4 = Named(new QGroupBox(QStringLiteral("密码识别"), RzGroupBox1), "RzGroupBox4");
    RzGroupBox4->setGeometry(208, 12, 201, 45);
    b_pwd = Named(new QCheckBox(QStringLiteral("启用"), RzGroupBox4), "b_pwd");
    b_pwd->setGeometry(8, 18, 49, 17);
    E_pwd = Named(new QLineEdit(RzGroupBox4), "E_pwd");
    E_pwd->setGeometry(64, 17, 129, 21);
    E_pwd->setEnabled(false);
    E_pwd->setEchoMode(QLineEdit::Password);
    E_pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
    // A widget with a style sheet takes the application's palette, not the window's.
    E_pwd->setPalette(WindowPalette());
    // Kept so ShowPasswordRefusal can ask why the last key was refused; E_pwd owns it.
    passwordValidator_ = new PasswordValidator(E_pwd);
    E_pwd->setValidator(passwordValidator_);
    E_pwd->setToolTip(QStringLiteral("最多 20 字节（GBK 编码，一个汉字占 2 字节）"));

    PB_single = Named(new PartsProgressBar(RzGroupBox1), "PB_single");
    PB_single->setGeometry(208, 65, 201, 16);
    // A placeholder count until the first WM_FILE_BEGIN sets the file's own.
    PB_single->SetTotalParts(100);
    PB_total = Named(new PartsProgressBar(RzGroupBox1), "PB_total");
    PB_total->setGeometry(208, 83, 201, 16);

    L_filelist = Named(new QTreeWidget(RzGroupBox1), "L_filelist");
    L_filelist->setGeometry(8, 112, 401, 97);
    L_filelist->setRootIsDecorated(false);
    L_filelist->setUniformRowHeights(true);
    L_filelist->setAllColumnsShowFocus(true);
    // Files deep in one folder differ at their ends: keep both ends of a path in view.
    L_filelist->setTextElideMode(Qt::ElideMiddle);
    L_filelist->setHeaderLabels(
        {QStringLiteral("文件名"), QStringLiteral("操作"), QStringLiteral("摘要")});
    // With stretching off the three widths below (180 + 60 + 151 = 391) stay fixed inside the
    // 401-pixel list.
    L_filelist->header()->setStretchLastSection(false);
    L_filelist->setColumnWidth(kPathColumn, 180);
    L_filelist->setColumnWidth(kOperationColumn, 60);
    L_filelist->setColumnWidth(kStatusColumn, 151);
    L_filelist->setAcceptDrops(true);
    // Drag and drop events of an item view reach its viewport, so the filter sits there;
    // eventFilter handles them.
    L_filelist->viewport()->installEventFilter(this);

    b_replace = Named(new QCheckBox(QStringLiteral("替换原文件"), client), "b_replace");
    b_replace->setGeometry(8, 234, 115, 17);
    b_chose = Named(new QPushButton(QStringLiteral("选择文件"), client), "b_chose");
    b_chose->setGeometry(184, 234, 97, kButtonHeight);
    b_start = Named(new QPushButton(QStringLiteral("开始"), client), "b_start");
    b_start->setGeometry(280, 234, kButtonWidth, kButtonHeight);
    b_exit = Named(new QPushButton(QStringLiteral("离开"), client), "b_exit");
    b_exit->setGeometry(352, 234, kButtonWidth, kButtonHeight);
    // Enter presses a focused button as Space does; outside a dialog only an
    // auto-default button takes it.
    for (QPushButton* button : {b_chose, b_start, b_exit}) {
        button->setAutoDefault(true);
    }

    OpenDlg = Named(new QFileDialog(this), "OpenDlg");
    // Only existing files, several at once; folders are not chosen here.
    OpenDlg->setFileMode(QFileDialog::ExistingFiles);
    OpenDlg->setSizeGripEnabled(true);

    // 443 x 315 with a typical frame and title bar around the menu and this area.
    client->setFixedSize(435, 262);
}

void TfrmMain::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* tools = menuBar()->addMenu(QStringLiteral("辅助功能"));
    tools->setObjectName(QStringLiteral("N1"));
    N2 = Named(tools->addAction(QStringLiteral("帮助")), "N2");
    tools->addSeparator();
    N7 = Named(tools->addAction(QStringLiteral("关于...")), "N7");
    tools->addSeparator();
    N9 = Named(tools->addAction(QStringLiteral("退出")), "N9");
    // Fixes the window to its size hint, so the fixed client area and the menu bar decide its size
    // and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmMain::BuildTrayIcon() {
    TrayIcon1 = Named(new QSystemTrayIcon(QApplication::windowIcon(), this), "TrayIcon1");
    TrayIcon1->setToolTip(QStringLiteral("E"));
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A single click restores the window; double clicks and context requests do
                // nothing.
                if (reason == QSystemTrayIcon::Trigger) {
                    showNormal();
                    raise();
                    activateWindow();
                }
            });
    // Without a tray the window must keep its taskbar entry, or it could not be got back.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon1->show();
    }
}

// Names for what has no caption of its own, and a word more where the caption says little.
void TfrmMain::DescribeForScreenReaders() {
    B_lock->setAccessibleDescription(QStringLiteral("之后加入列表的文件将被加密"));
    b_unlock->setAccessibleDescription(QStringLiteral("之后加入列表的文件将被解密"));
    b_grade->setAccessibleName(QStringLiteral("加密等级"));
    b_grade->setAccessibleDescription(QStringLiteral("1（低）到 20（高）"));
    b_pwd->setAccessibleDescription(QStringLiteral("使用密码"));
    E_pwd->setAccessibleName(QStringLiteral("密码"));
    E_pwd->setAccessibleDescription(E_pwd->toolTip());
    PB_single->setAccessibleName(QStringLiteral("当前文件"));
    PB_total->setAccessibleName(QStringLiteral("全部文件"));
    L_filelist->setAccessibleName(QStringLiteral("文件列表"));
    b_start->setAccessibleDescription(QStringLiteral("依次处理列表中的所有文件"));
    b_exit->setAccessibleDescription(QStringLiteral("关闭窗口，退出程序"));
}

// As the controls are laid out: the left column of options, the right one, the
// list, then the bottom row from left to right.
void TfrmMain::SetTabOrder() {
    QWidget* const order[] = {B_lock,     b_unlock,  b_grade, b_pwd,   E_pwd,
                              L_filelist, b_replace, b_chose, b_start, b_exit};
    // Chains adjacent pairs: ten widgets give nine setTabOrder calls, ending at b_exit.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TfrmMain::ConnectHandlers() {
    connect(b_chose, &QPushButton::clicked, this, &TfrmMain::b_choseClick);
    connect(b_start, &QPushButton::clicked, this, &TfrmMain::b_startClick);
    connect(b_exit, &QPushButton::clicked, this, &TfrmMain::b_exitClick);
    // clicked fires only on user action, so enabling the field follows the user; toggled,
    // connected below, also fires on programmatic changes and keeps the settings current.
    connect(b_pwd, &QCheckBox::clicked, this, &TfrmMain::b_pwdClick);
    connect(N2, &QAction::triggered, this, &TfrmMain::N2Click);
    connect(N7, &QAction::triggered, this, &TfrmMain::N7Click);
    connect(N9, &QAction::triggered, this, &TfrmMain::N9Click);

    // Every change republishes the whole settings record, not the one value that changed.
    connect(b_grade, &QSlider::valueChanged, this, &TfrmMain::PublishSettings);
    connect(b_grade, &QSlider::valueChanged, this, &TfrmMain::ShowGrade);
    connect(b_grade, &QSlider::sliderPressed, this, &TfrmMain::ShowGrade);
    connect(E_pwd, &QLineEdit::inputRejected, this, &TfrmMain::ShowPasswordRefusal);
    connect(b_replace, &QCheckBox::toggled, this, &TfrmMain::PublishSettings);
    connect(b_pwd, &QCheckBox::toggled, this, &TfrmMain::PublishSettings);
    connect(E_pwd, &QLineEdit::textChanged, this, &TfrmMain::PublishSettings);
}

void TfrmMain::FormCreate(const std::vector<std::string>& commandLine) {
    handle_ = platform::new_window_handle();
    // Runs on the worker thread: only queue the message.
    platform::register_receiver(
        handle_, [this](unsigned message, std::int64_t wparam, std::int64_t /*lparam*/) {
            // The event is owned by Qt once posted and is delivered to event() on the window's
            // thread.
            QCoreApplication::postEvent(this, new FileMessageEvent(message, wparam));
        });
    // Published only after the receiver is registered, so whoever finds the handle can already
    // send to it.
    MainWindowHandle.store(handle_);

    // The operation word plus at least one path is needed: {"ENCRYPT", "a.txt"} adds a.txt to
    // encrypt, {"x", "a.txt"} adds it to decrypt.
    if (commandLine.size() < 2) {
        return;
    }
    // Any first word other than ENCRYPT means decrypt.
    const BatchOperation operation =
        commandLine[0] == "ENCRYPT" ? BatchOperation::Encrypt : BatchOperation::Decrypt;
    AddFiles({commandLine.begin() + 1, commandLine.end()}, operation);
}

bool TfrmMain::BatchRunning() const {
    // Set in b_startClick and reset in BatchEnded, so this stays true until the end reaches the
    // window's thread.
    return worker_ != nullptr;
}

void TfrmMain::b_choseClick() {
    const QStringList files = ChooseFiles();
    if (!files.isEmpty()) {
        AddChosenFiles(files);
    }
}

void TfrmMain::AddChosenFiles(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) {
        // encodeName gives the file name in the local 8-bit encoding, the form the std::string
        // paths use throughout.
        paths.push_back(QFile::encodeName(file).toStdString());
    }
    AddFiles(std::move(paths),
             B_lock->isChecked() ? BatchOperation::Encrypt : BatchOperation::Decrypt);
}

// Folders stand for the regular files under them, from the command line, the
// chooser and a drop alike.
void TfrmMain::AddFiles(std::vector<std::string> paths, BatchOperation operation) {
    // Rows started or finished in an earlier batch go first; waiting rows stay, and the new files
    // follow them.
    CleanList();
    const ExpandedFiles expanded = ExpandFolders(std::move(paths));
    for (const std::string& file : expanded.Files) {
        AddItem(file, operation);
    }
    QStringList unreadable;
    for (const UnreadableFolder& folder : expanded.Unreadable) {
        // Each folder becomes "path：error text", and all of them go into one message box.
        unreadable << QStringLiteral("%1：%2").arg(
            QString::fromStdString(folder.Path),
            QString::fromStdString(platform::ErrorText(folder.Error)));
    }
    if (!unreadable.isEmpty()) {
        ShowUnreadableFolders(unreadable);
    }
}

void TfrmMain::ShowUnreadableFolders(const QStringList& lines) {
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Quorvel"),
        QStringLiteral("以下文件夹无法读取，其中的文件没有加入列表：\n%1").arg(lines.join('\n')),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("unreadableFolders"));
    // open() returns at once; the box frees itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Only items still waiting stay, in their order.
void TfrmMain::CleanList() {
    // Backwards, so removing a row does not shift the rows still to be visited.
    for (int i = L_filelist->topLevelItemCount() - 1; i >= 0; --i) {
        const QTreeWidgetItem* item = L_filelist->topLevelItem(i);
        if (item->data(kStatusColumn, kItemStateRole).toInt() !=
            static_cast<int>(ItemState::Waiting)) {
            // takeTopLevelItem only detaches the row; delete frees it.
            delete L_filelist->takeTopLevelItem(i);
        }
    }
}

void TfrmMain::AddItem(const std::string& path, BatchOperation operation) {
    const char* operationText =
        operation == BatchOperation::Encrypt ? OPERATION_ENCRYPT : OPERATION_DECRYPT;
    auto* item = new QTreeWidgetItem(
        L_filelist, {QString::fromStdString(path), QString::fromUtf8(operationText),
                     QString::fromUtf8(STATUS_WAITING)});
    // The raw bytes are kept because the caption decodes them as UTF-8; b_startClick reads these
    // bytes, not the caption.
    item->setData(kPathColumn, kPathRole, QByteArray::fromStdString(path));
    // Stored as int and cast back to BatchOperation in b_startClick.
    item->setData(kOperationColumn, kOperationRole, static_cast<int>(operation));
    SetItemState(item, ItemState::Waiting);
    item->setToolTip(kPathColumn, item->text(kPathColumn));
    item->setToolTip(kStatusColumn, item->text(kStatusColumn));
}

void TfrmMain::SetItemState(QTreeWidgetItem* item, ItemState state) {
    // Bookkeeping beside the status text: nothing a watcher of the list needs to hear.
    const QSignalBlocker quiet(L_filelist);
    item->setData(kStatusColumn, kItemStateRole, static_cast<int>(state));
}

void TfrmMain::PublishSettings() {
    BatchSettings settings;
    settings.Grade = b_grade->value();
    settings.Replace = b_replace->isChecked();
    settings.UsePassword = b_pwd->isChecked();
    // A disabled password is published as empty, whatever the field still holds; the text is
    // passed as UTF-8 bytes.
    settings.Password = settings.UsePassword ? E_pwd->text().toStdString() : std::string();
    settings_->Set(settings);
}

void TfrmMain::b_startClick() {
    // Disabling the focused button would pass the focus on to 离开, where the next
    // Space would quit: the list holds it during the batch, and 开始 gets it back.
    returnFocusToStart_ = focusWidget() == b_start || focusWidget() == b_chose;
    if (returnFocusToStart_) {
        L_filelist->setFocus();
    }
    b_chose->setEnabled(false);
    b_start->setEnabled(false);

    std::vector<BatchItem> items;
    // Every row is sent, and a row's index is its position, which the ItemStarted and ItemFinished
    // indexes refer back to.
    for (int i = 0; i < L_filelist->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = L_filelist->topLevelItem(i);
        items.push_back(
            {item->data(kPathColumn, kPathRole).toByteArray().toStdString(),
             static_cast<BatchOperation>(item->data(kOperationColumn, kOperationRole).toInt())});
    }
    // The worker gets the shared settings object itself, not a copy of today's values.
    worker_ = std::make_unique<TFileOpera>(std::move(items), settings_);
    connect(worker_.get(), &TFileOpera::ItemStarted, this, [this](int index) {
        ShowItemStatus(index, QString::fromUtf8(STATUS_STARTED), ItemState::Started);
    });
    connect(worker_.get(), &TFileOpera::ItemFinished, this,
            [this](int index, const QString& resultText) {
                ShowItemStatus(index, resultText, ItemState::Finished);
            });
    connect(worker_.get(), &TFileOpera::BatchProgress, this, [this](qint64 done, qint64 total) {
        // Both counts are set on each report, so the total bar needs no setup before the batch.
        PB_total->SetTotalParts(total);
        PB_total->SetPartsComplete(done);
    });
    // Queued: the worker's reports before its end arrive first.
    connect(worker_.get(), &QThread::finished, this, &TfrmMain::BatchEnded);
    worker_->start();
}

// The item in progress stays in view, and its whole text in its tooltip.
void TfrmMain::ShowItemStatus(int index, const QString& text, ItemState state) {
    // An index with no row gives null and is ignored.
    if (QTreeWidgetItem* item = L_filelist->topLevelItem(index)) {
        item->setText(kStatusColumn, text);
        item->setToolTip(kStatusColumn, text);
        SetItemState(item, state);
        L_filelist->scrollToItem(item);
    }
}

void TfrmMain::BatchEnded() {
    // Destroys the worker whose thread has finished; BatchRunning is false from here on.
    worker_.reset();
    b_chose->setEnabled(true);
    b_start->setEnabled(true);
    // Unless the user has moved the focus elsewhere meanwhile.
    if (returnFocusToStart_ && focusWidget() == L_filelist) {
        b_start->setFocus();
    }
    // Set by closeEvent; this second close is accepted because no worker exists now.
    if (closeAfterBatch_) {
        close();
    }
}

void TfrmMain::b_exitClick() {
    close();
}

void TfrmMain::N9Click() {
    close();
}

void TfrmMain::b_pwdClick() {
    E_pwd->setEnabled(b_pwd->isChecked());
    if (b_pwd->isChecked()) {
        E_pwd->setFocus();
    }
}

void TfrmMain::N2Click() {
    const QString directory = QString::fromStdString(platform::own_executable_directory());
    const QString help = QDir(directory).filePath(QString::fromLatin1(kHelpFile));
    // The path is captured so a failure message can name the file.
    Launch(QStringLiteral("xdg-open"), {help}, directory, [this, help](const QString& failure) {
        if (!failure.isEmpty()) {
            ShowHelpFailure(help, failure);
        }
    });
}

// Not modal: the window stays usable, and a batch goes on.
void TfrmMain::ShowHelpFailure(const QString& path, const QString& failure) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quorvel"),
                                QStringLiteral("无法打开帮助文件：\n%1\n\n%2").arg(path, failure),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("helpFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Said at the field the moment a key is refused; the beep tells those who cannot see it.
void TfrmMain::ShowPasswordRefusal() {
    QString reason;
    // None and Empty give no message and no beep.
    switch (passwordValidator_->LastRefusal()) {
        case PasswordFault::TooLong:
            reason =
                QStringLiteral("密码最多 20 字节（GBK 编码，一个汉字占 2 字节），不能再输入。");
            break;
        case PasswordFault::NotCp936:
            reason = QStringLiteral("这个字符不在 GBK 字符集中，不能用在密码里。");
            break;
        case PasswordFault::None:
        case PasswordFault::Empty:
            return;
    }
    QApplication::beep();
    // Placed under the field's lower-left corner, so it does not cover the typing.
    QToolTip::showText(E_pwd->mapToGlobal(QPoint(0, E_pwd->height())), reason, E_pwd);
}

// The grade in the slider's tooltip, and beside its handle while it moves.
void TfrmMain::ShowGrade() {
    const QString grade = QStringLiteral("加密等级 %1").arg(b_grade->value());
    b_grade->setToolTip(grade);
    // Only while pressed or focused, so the call from the constructor sets the tooltip without
    // popping it up.
    if (b_grade->isSliderDown() || b_grade->hasFocus()) {
        // The pixel offset of the handle for the current value across the slider's width, so the
        // tip follows the handle.
        const int handle = QStyle::sliderPositionFromValue(b_grade->minimum(), b_grade->maximum(),
                                                           b_grade->value(), b_grade->width());
        QToolTip::showText(b_grade->mapToGlobal(QPoint(handle, b_grade->height())), grade, b_grade);
    }
}

void TfrmMain::SetAboutWindow(TfrmAbout* about) {
    // Held in a QPointer, so a destroyed about window leaves frmAbout null and N7Click does
    // nothing.
    frmAbout = about;
}

// Not modal, and always the one window.
void TfrmMain::N7Click() {
    if (frmAbout) {
        frmAbout->show();
        frmAbout->raise();
        frmAbout->activateWindow();
    }
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() != FileMessageEvent::Kind()) {
        return QMainWindow::event(event);
    }
    const auto* message = static_cast<const FileMessageEvent*>(event);
    // WM_FILE_BEGIN restarts the file bar with the file's part count; WM_FILE_PROGRESS sets how
    // many parts are done. Any other message is consumed without effect.
    if (message->message == WM_FILE_BEGIN) {
        PB_single->SetTotalParts(message->wparam);
        PB_single->SetPartsComplete(0);
    } else if (message->message == WM_FILE_PROGRESS) {
        PB_single->SetPartsComplete(message->wparam);
    }
    return true;
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Hides to the tray only when the icon is shown, so without a tray the minimized window keeps
    // its taskbar entry.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayIcon1->isVisible()) {
        // Hiding inside the state change confuses some window managers; do it next turn.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (BatchRunning()) {
        // The file in progress stops at its next block and is left as it was; the
        // window closes once the worker has ended.
        closeAfterBatch_ = true;
        worker_->RequestStop();
        // Disabled so nothing more can be done while waiting; BatchEnded calls close again.
        setEnabled(false);
        event->ignore();
        return;
    }
    // Hidden here so the icon does not linger once the window has closed.
    TrayIcon1->hide();
    event->accept();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != L_filelist->viewport()) {
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            // Like the chooser, which a running batch disables.
            if (b_chose->isEnabled() && !LocalFilesOf(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            // Returning true keeps the view's own drag handling from running.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFilesOf(drop->mimeData());
            if (b_chose->isEnabled() && !files.isEmpty()) {
                drop->acceptProposedAction();
                // The dropped files take the operation of the checked radio button, as chosen
                // files do.
                AddChosenFiles(files);
            }
            return true;
        }
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}
