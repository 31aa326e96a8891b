#include "ScreenHarness.h"

namespace horavel::test {

ScreenHarness::ScreenHarness(const Text& startup)
{
    stage->setStartupText(startup);
    auto main = std::make_shared<SymbolDef>("main");
    main->frame(1);
    main->finalize();
    start(main);
    // The controller first: the store registers with it.
    ui::AppContext& context = ui::AppContext::make(*stage);
    const auto input = root().variable(u"input");
    context.setStore(Data::create(input ? *input : Text(u"void"), context));
}

} // namespace horavel::test
