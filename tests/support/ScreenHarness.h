#pragma once
// One interface class on a headless stage, without the app above it: the test defines
// the few symbols that class needs in the harness's own library and places them on the
// root; the easing controller and the store are made from a start-up text the way the
// start-up frame of the main timeline makes them.
#include "Data.h"
#include "StageHarness.h"
#include "StartupText.h"
#include "screens/AppContext.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace horavel::test {

class ScreenHarness : public StageHarness {
  public:
    // `startup` is the data file's text ("input=void" when there is none).
    explicit ScreenHarness(const Text& startup = u"input=void");
    ui::AppContext& app() { return *ui::AppContext::of(stage.get()); }
    Data& data() { return *app().store(); }
    Clip& root() { return stage->root(); }
    template <typename T> std::shared_ptr<T> on(TextView name) { return root().child<T>(name); }

    // Finishes a symbol and adds it to the library; its instances are made as class T.
    template <typename T = Clip> void define(std::shared_ptr<SymbolDef> symbol)
    {
        symbol->finalize();
        if constexpr (!std::is_same_v<T, Clip>)
            library->bindClass(symbol->linkageName(), [] { return std::make_shared<T>(); });
        library->addSymbol(std::move(symbol));
    }
    // An instance of a defined symbol on the root, above everything placed before it;
    // null when the symbol is missing or not of class T.
    template <typename T = Clip>
    std::shared_ptr<T> place(std::string_view linkageName, const Text& name, double x = 0, double y = 0)
    {
        auto clip = root().attachMovie(linkageName, name, root().getNextHighestDepth());
        if (clip) {
            clip->set_x(x);
            clip->set_y(y);
        }
        return std::dynamic_pointer_cast<T>(clip);
    }
};

} // namespace horavel::test
