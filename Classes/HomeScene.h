#pragma once
#include <map>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "core/RefPtr.h"
#include "core/RefString.h"
#include "core/RefVector.h"
#include "scene/Layer.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace kite {
class Label;
class Scene;
}  // namespace kite

class Database;
class EnterTitleTableView;
class MyMenu;
class OptionList;
class ResultHistory;
class ThemeCell;
class Wheel;
class WheelItem;

// The app's one scene: the themed frame, and every view and popup built into
// `viewLayer`.
class HomeScene : public kite::Layer, public kite::ScrollViewDelegate, public kite::TextFieldDelegate {
public:
    [[nodiscard]] static kite::Scene* createScene();
    [[nodiscard]] static HomeScene* create();

    ~HomeScene() override;
    bool init() override;

    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
    void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;
    void onKeyPressed(kite::KeyCode key, kite::Event* event) override;
    void onKeyReleased(kite::KeyCode key, kite::Event* event) override;
    void onScrolled(kite::ScrollView* view) override;
    void onZoomed(kite::ScrollView* view) override;
    void onEditingBegan(kite::TextField* field) override;
    void onEditingEnded(kite::TextField* field) override;
    void onTextChanged(kite::TextField* field, const std::string& text) override;
    void onReturn(kite::TextField* field) override;

    // Layout and views.
    void initLayout();
    void showHomeView();
    void showEnterTitleView();
    void showDrawView();
    void showResultView();
    void showResultCallback();
    // The whole result title in a scrolling popup.
    void showResultTitlePopup();
    // The first drag of the wheel ever: the first-use hint goes for good.
    void dismissSpinHint();
    void showHomeViewAndSaveOptionList();
    void saveTitleListToLocalDb();
    void setRememberMyOptions();
    void showBottomButtons();
    void hideBottomButtons();
    void wheelMoveToUp();
    void replay();

    // Home view.
    void addNum();
    void minusNum();
    void updateNumOfOptionsX(int length);
    bool is_number(const std::string& s);
    bool valid_num();

    // Buttons and popups.
    MyMenu* addButton(const std::string& normalImage, const std::string& selectedImage,
                      const kite::MenuItem::Callback& action, const kite::Vec2& position, kite::Node* parent);
    MyMenu* addButton(const std::string& image, const kite::MenuItem::Callback& action,
                      const kite::Vec2& position, kite::Node* parent);
    void addPopup(kite::Layer* panel, int returnView);
    void removePopup(kite::Layer* panel, int returnView);
    void removeAllPopup();

    // The keyboard: Enter presses the main button of a view (OK, Start,
    // Replay, Save), recorded by each view's builder; Ctrl+Q quits.
    void setMainButton(int view, MyMenu* button);
    kite::Node* getMainButton() const;
    void quit();
    void setSwallowTouches(kite::Node* node, bool swallow);

    // Save and load popups.
    void addSavePopup();
    void saveOptionList(kite::TextField* field);
    void addLoadPopup();
    void loadOptionList(OptionList* list);
    void removeOptionList(OptionList* list);

    // Undo, drafts and notices (HomeSceneUndo.cpp).
    // A notice at the bottom of the screen; see Notice.
    void showNotice(const std::string& text, const std::string& actionText = {},
                    std::function<void()> action = {});
    // Tells the user what the database had to repair, if anything.
    void tellDatabaseNotice();
    // Puts a list deleted from the load popup back, with its id.
    void undoRemoveOptionList(OptionList* list);
    // The back key on the enter-titles view: home without the titles, with
    // an undo that brings them back.
    void discardTitles();
    // The enter-titles view with exactly these titles.
    void showEnterTitleViewWith(const std::vector<std::string>& titles);
    // The app is closing or going to the background: titles being edited
    // are kept for the next start (keys of the app's own).
    void keepDraft();
    // The titles shown now, a field's edit in progress included.
    std::vector<std::string> titlesWithEditInProgress() const;

    // Settings popup.
    void addSettingPopup();
    void switchBgMusic(kite::Ref* sender);
    void switchSoundEffect(kite::Ref* sender);
    void switchRepeatResult(kite::Ref* sender);
    void switchRandomResult(kite::Ref* sender);
    void buttonClickPrivacyPolicy(kite::Ref* sender);

    // Result history: every result kept in the database, shown in a popup
    // opened from the draw and result views.
    void addHistoryButton(kite::Node* parent);
    void addHistoryPopup();
    void recordResult(const std::string& title);
    void clearHistory();
    ResultHistory* getHistory() const { return history.get(); }

    // Lists in and out: lines pasted into a title row fill it and the rows
    // after it (the count grows up to 999); a dropped text file or a shared
    // link fills the titles from the first row; the save popup copies the
    // titles or shares a link that carries them.
    void pasteTitles(std::size_t firstRow, const std::vector<std::string>& lines);
    void openWithTitles(const std::vector<std::string>& lines);
    void onTextDropped(const std::string& text, const std::string& fileName);
    void openSharedLink(const std::string& fragment);
    void copyTitles();
    void shareTitles();
    void pickTitlesFile();
    std::vector<std::string> currentTitles() const;

    // Theme preview popup.
    void addThemePreviewPopup();
    void selectTheme();
    kite::RefVector<ThemeCell>& getThemeCellList() { return themeCellList; }
    void setSelectingTheme(ThemeCell* cell) { selectingTheme = cell; }
    ThemeCell* getSelectingTheme() const { return selectingTheme; }

    // State, for the views' builders and for tests.
    int getCurrentView() const { return currentView; }
    int getNumOfOptions() const { return numOfOptions; }
    kite::Layer* getViewLayer() const { return viewLayer; }
    kite::RefVector<kite::RefString>* getTitleList() const { return titleList.get(); }
    kite::RefVector<WheelItem>* getOptionItems() const { return optionItems.get(); }
    EnterTitleTableView* getTitleTable() const { return titleTable; }
    Wheel* getWheel() const { return wheel; }
    kite::TextField* getNumOfOptionsBox() const { return numOfOptionsBox; }
    kite::Label* getRememberLabel() const { return rememberLabel; }
    bool isPopupOpen() const { return popupOpen; }
    kite::Layer* getCurrentPopup() const { return currentPopup; }
    kite::RefVector<OptionList>* getOptionLists() const { return optionLists.get(); }
    kite::ScrollView* getLoadListView() const { return loadListView; }
    int getDrawnCount() const { return drawnCount; }

    // View numbers.
    static constexpr int homeView = 1;
    static constexpr int enterTitleView = 2;
    static constexpr int drawView = 3;
    static constexpr int resultView = 4;
    static constexpr int savePopupView = 5;
    static constexpr int loadPopupView = 6;
    static constexpr int settingPopupView = 9;
    static constexpr int themePreviewPopupView = 11;
    static constexpr int resultTitlePopupView = 12;
    static constexpr int historyPopupView = 13;

protected:
    HomeScene();

private:
    kite::RefPtr<kite::TextField> numOfOptionsBox;
    int numOfOptions = 0;
    kite::RefPtr<kite::Layer> viewLayer;
    std::unique_ptr<kite::RefVector<kite::RefString>> titleList;
    std::unique_ptr<kite::RefVector<WheelItem>> optionItems;
    kite::RefVector<ThemeCell> themeCellList;
    ThemeCell* selectingTheme = nullptr;  // one of themeCellList
    kite::RefPtr<EnterTitleTableView> titleTable;
    Wheel* wheel = nullptr;  // held by viewLayer while the draw view shows
    int currentView = 0;
    kite::RefPtr<kite::Label> rememberLabel;
    kite::ScrollView* loadListView = nullptr;
    std::unique_ptr<Database> database;
    std::unique_ptr<kite::RefVector<OptionList>> optionLists;
    kite::RefPtr<kite::Layer> currentPopup;  // held, so a closed panel never dangles
    int popupReturnView = 0;
    bool popupOpen = false;
    kite::RefPtr<kite::Label> drawnLabel;
    kite::Label* repeatLabel = nullptr;
    int drawnCount = 0;
    std::map<int, kite::RefPtr<kite::Node>> mainButtons;  // by view number
    std::unique_ptr<ResultHistory> history;
    // The saved list the titles came from, for the history; "" when typed.
    std::string loadedListName;
    // The last delete from the load popup: when (platform clock), and which
    // build of the popup it left on screen.
    double lastDeleteTime = -1;
    int lastDeleteBuild = -1;
    int loadPopupBuilds = 0;

    // At start: back to the enter-titles view the app was closed on.
    bool restoreDraft();
    // The load popup built again from the file, scrolled as it was.
    void rebuildLoadPopup();
    void dropDraft();
};
