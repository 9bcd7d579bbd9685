// SPDX-License-Identifier: MIT
// A window of the game: a top-level Qt window whose client area, below the
// optional menu bar, holds controls drawn by the window itself (pictures,
// labels) and ordinary Qt widgets (buttons, edit boxes).
#pragma once

#include "TObject.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QEventLoop;
class TGraphicControl;
class TMainMenu;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
enum TPosition { poDesigned, poScreenCenter };
enum TBorderStyle { bsSizeable, bsDialog };

class TForm : public QWidget, public TObject {
public:
    TForm();
    ~TForm() override;

    // The client area, the playfield: the window below its menu bar. Its size
    // changes only after OnCanResize has let it.
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int clientWidth, int clientHeight);
    // The outer size, frame included, as the window system reports it; before
    // the window is first shown, the size that its layout gave.
    int Width() const;
    int Height() const;
    // Places the window and gives it the outer size of its layout, whose client
    // area is what that size leaves on the reference desktop.
    void SetBounds(int left, int top, int outerWidth, int outerHeight);
    void SetMenu(TMainMenu* menu);
    // poScreenCenter centres the window on the screen at its first showing.
    void SetPosition(TPosition position) { position_ = position; }
    // bsDialog: a fixed frame with only a close box.
    void SetBorderStyle(TBorderStyle style);
    QPoint ClientOrigin() const;

    TNotifyEvent OnCreate;
    TKeyPressEvent OnKeyPress;
    TCanResizeEvent OnCanResize;
    TNotifyEvent OnResize;

    // The application's first window; closing it ends the application.
    bool IsMainForm() const { return mainForm_; }
    void SetMainForm(bool value) { mainForm_ = value; }

    // Hides a modally shown window with mrCancel.
    void Close();
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    // Graphic controls register themselves in creation order, which is also
    // the order in which they are painted.
    void InsertControl(TGraphicControl* control);
    void RemoveControl(TGraphicControl* control);
    const std::vector<TGraphicControl*>& GraphicControls() const { return controls_; }
    void InvalidateClientRect(const QRect& rect);
    QColor Color() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int MenuBarHeight(int width) const;
    void PlaceMenuBar();
    void ApplyClientSize(int clientWidth, int clientHeight);
    void Resized();
    void FirstShowing();
    void GiveFocus();
    void CentreOnScreen();
    void BelongToMainForm();
    static TForm* MainWindow();

    std::vector<TGraphicControl*> controls_;
    QPointer<QWidget> menuBar_;
    QPointer<QWidget> lastFocus_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    QSize designedOuter_;
    TPosition position_ = poDesigned;
    TBorderStyle borderStyle_ = bsSizeable;
    bool shown_ = false;
    // Centred before the window manager framed it: centred again, frame and
    // all, once the window is on screen.
    bool centrePending_ = false;
    bool mainForm_ = false;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};
