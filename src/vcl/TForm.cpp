// SPDX-License-Identifier: MIT
#include "TForm.h"

#include "Dispatch.h"
#include "HeldModifiers.h"
#include "TGraphicControl.h"
#include "TMainMenu.h"
#include "Trace.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {
// The desktop the layouts were drawn on: 4-pixel sizeable borders, a 19-pixel
// caption and a 19-pixel menu bar. A layout's outer size minus these gives the
// client size it meant, which we keep on every desktop.
constexpr int kReferenceFrameWidth = 8;
constexpr int kReferenceFrameHeight = 27;
constexpr int kReferenceMenuBarHeight = 19;

// A sans-serif with the widths the layouts were measured in, where the
// desktop has one, so that every label fits its designed place.
QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// The height of the menu bar as placed, where painting starts: the same as
// ClientOrigin once the window has its size, read without laying the menu bar
// out again at every move of a picture.
int PlacedHeight(const QWidget* menuBar)
{
    return menuBar ? menuBar->height() : 0;
}

// Ctrl with a letter types a control character, as on a terminal.
TChar WithControl(TChar c)
{
    const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return letter ? (c & 0x1F) : c;
}
}  // namespace

TForm* TForm::MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = dynamic_cast<TForm*>(widget);
        if (form && form->IsMainForm())
            return form;
    }
    return nullptr;
}

TForm::TForm()
{
    setFont(WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

TForm::~TForm() = default;

int TForm::Width() const
{
    return shown_ || designedOuter_.isEmpty() ? frameGeometry().width() : designedOuter_.width();
}

int TForm::Height() const
{
    return shown_ || designedOuter_.isEmpty() ? frameGeometry().height() : designedOuter_.height();
}

void TForm::SetBounds(int left, int top, int outerWidth, int outerHeight)
{
    designedOuter_ = QSize(outerWidth, outerHeight);
    move(left, top);
    const int menu = menuBar_ ? kReferenceMenuBarHeight : 0;
    SetClientSize(outerWidth - kReferenceFrameWidth, outerHeight - kReferenceFrameHeight - menu);
}

void TForm::SetClientSize(int clientWidth, int clientHeight)
{
    if (!shown_) {
        clientWidth_ = clientWidth;
        clientHeight_ = clientHeight;
    }
    // Once shown, the resize event applies the new size through OnCanResize.
    const QSize size(clientWidth, clientHeight + MenuBarHeight(clientWidth));
    if (borderStyle_ == bsDialog)
        setFixedSize(size);
    else
        resize(size);
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    if (style == bsDialog) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(size());
    }
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu->SetFont(font());
    menuBar_ = menu->Bar();
    menuBar_->setParent(this);
    PlaceMenuBar();
    menuBar_->show();
}

int TForm::MenuBarHeight(int width) const
{
    if (!menuBar_)
        return 0;
    const int height = menuBar_->heightForWidth(width);
    return height > 0 ? height : menuBar_->sizeHint().height();
}

QPoint TForm::ClientOrigin() const
{
    return QPoint(0, MenuBarHeight(width()));
}

void TForm::PlaceMenuBar()
{
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), MenuBarHeight(width()));
}

void TForm::resizeEvent(QResizeEvent* event)
{
    PlaceMenuBar();
    const int w = event->size().width();
    const int h = std::max(0, event->size().height() - MenuBarHeight(w));
    // Before the first showing the window keeps its layout's client size.
    if (shown_ && (w != clientWidth_ || h != clientHeight_))
        ApplyClientSize(w, h);
}

void TForm::ApplyClientSize(int clientWidth, int clientHeight)
{
    const QSize frame = frameGeometry().size() - size();
    int newWidth = clientWidth + frame.width();
    int newHeight = clientHeight + MenuBarHeight(clientWidth) + frame.height();
    bool allowed = true;
    // ClientWidth still reads the old size here. A changed NewWidth or
    // NewHeight is not applied: nothing in the game asks for that.
    Fire(OnCanResize, this, newWidth, newHeight, allowed);
    if (!allowed) {
        resize(clientWidth_, clientHeight_ + MenuBarHeight(clientWidth_));
        return;
    }
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    Resized();
}

void TForm::Resized()
{
    Trace::Line("client", QStringLiteral("%1x%2 %3").arg(clientWidth_).arg(clientHeight_).arg(windowTitle()));
    Fire(OnResize, this);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored from minimized keeps its focus.
    if (shown_ && event->spontaneous())
        return;
    if (!shown_)
        FirstShowing();
    // Opened while Alt is held, the window itself holds the focus until it is
    // let go, and only then gives it to its control (HeldModifiers.h).
    if (HeldModifiers::AnyHeld())
        setFocus(Qt::ActiveWindowFocusReason);
    HeldModifiers::WhenLetGo(this, [this] {
        if (isVisible())
            GiveFocus();
    });
}

void TForm::GiveFocus()
{
    // Shown again, the control that had the focus when it closed; shown the
    // first time, the first control.
    if (lastFocus_)
        lastFocus_->setFocus(Qt::ActiveWindowFocusReason);
    else if ((!focusWidget() || focusWidget() == this) && !focusNextPrevChild(true))
        setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::FirstShowing()
{
    shown_ = true;
    if (position_ == poScreenCenter) {
        CentreOnScreen();
        centrePending_ = true;
        windowHandle()->installEventFilter(this);
    }
    // The first showing gives OnResize its first run, before the first paint;
    // a launcher that shows the window at another size makes it a change.
    const int w = width();
    const int h = std::max(0, height() - MenuBarHeight(w));
    if (w != clientWidth_ || h != clientHeight_)
        ApplyClientSize(w, h);
    else
        Resized();
}

void TForm::CentreOnScreen()
{
    // The window's own frame, once the window manager has reported it.
    QWindow* window = windowHandle();
    const QRect screen = this->screen()->geometry();
    const QSize outer = window->frameGeometry().size();
    window->setFramePosition(QPoint(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
        screen.y() + std::max(0, (screen.height() - outer.height()) / 2)));
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // The first exposure comes once the window manager has framed the window.
    if (centrePending_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        centrePending_ = false;
        windowHandle()->removeEventFilter(this);
        CentreOnScreen();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A letter with Alt goes to the menu bar; keys that type nothing raise nothing.
    const bool menuKey = event->modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    if (!OnKeyPress || menuKey || event->text().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    for (const char32_t typed : event->text().toUcs4()) {
        TChar Key = control ? WithControl(typed) : typed;
        Fire(OnKeyPress, this, Key);
    }
}

void TForm::Close()
{
    close();
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (modalLoop_)
        SetModalResult(mrCancel);
    else if (mainForm_)
        QCoreApplication::quit();
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimizing hides the window without closing it: it stays modal.
    if (event->spontaneous())
        return;
    // The window's own focus, held while Alt was down, is no control's.
    if (focusWidget() != this)
        lastFocus_ = focusWidget();
    if (modalLoop_ && modalResult_ == mrNone)
        SetModalResult(mrCancel);
}

void TForm::BelongToMainForm()
{
    TForm* owner = MainWindow();
    if (!owner || owner == this)
        return;
    // A dialog to the window manager, with the buttons the window asked for,
    // kept above the window it blocks.
    if (windowType() != Qt::Dialog)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    winId();
    windowHandle()->setTransientParent(owner->windowHandle());
}

int TForm::ShowModal()
{
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    BelongToMainForm();
    // Closed while minimized, it opens as a window again.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    modalLoop_ = &loop;
    if (modalResult_ == mrNone)
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    hide();
    return modalResult_;
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modalLoop_)
        modalLoop_->exit();
}

void TForm::InsertControl(TGraphicControl* control)
{
    controls_.push_back(control);
}

void TForm::RemoveControl(TGraphicControl* control)
{
    std::erase(controls_, control);
}

void TForm::InvalidateClientRect(const QRect& rect)
{
    update(rect.translated(0, PlacedHeight(menuBar_)));
}

QColor TForm::Color() const
{
    return palette().color(QPalette::Window);
}

void TForm::paintEvent(QPaintEvent* event)
{
    if (controls_.empty())
        return;
    const QPoint origin(0, PlacedHeight(menuBar_));
    QPainter painter(this);
    painter.setClipRect(event->rect() & QRect(origin, QSize(width(), height() - origin.y())));
    painter.translate(origin);
    const QRect dirty = event->rect().translated(-origin);
    for (const TGraphicControl* control : controls_) {
        if (control->BoundsRect().intersects(dirty))
            control->Paint(painter);
    }
}
