#pragma once

namespace pf {
class Scene;
}

namespace zx {

void BuildMainMenuScene(pf::Scene& scene);

} // namespace zx
