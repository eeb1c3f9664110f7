// The slide manager's responders (GAME::SLIDEMANAGER::SetResponders): what the application does
// while slides are made and when a script ends the show. The application implements both; the
// manager calls nothing while none is set.
//
//   class APPLICATION : public GAME::CREATE_SLIDE_RESPONSE, public GAME::APP_RESPONSE { ... };
//   manager.SetResponders(this, this);
#pragma once

#include <string>

namespace GAME {

class CREATE_SLIDE_RESPONSE {
public:
    virtual void OnCreateSlideBegin(const std::string& slide) = 0;
    virtual void OnCreateSlideEnd() = 0;
    virtual void OnSetSlidesLoadCount(int count) = 0;

protected:
    ~CREATE_SLIDE_RESPONSE() = default;
};

class APP_RESPONSE {
public:
    // Closes the main window.
    virtual void Exit() = 0;

protected:
    ~APP_RESPONSE() = default;
};

} // namespace GAME
