// talmo-layout-export: prints the panel layout as JSON, the input of the artwork scene.

#include "LayoutJson.h"

#include <cstdio>

int main()
{
    const std::string json = talmo::ui::layout::layoutJson();
    return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
}
