#pragma once

namespace pf {
class Scene;
}

namespace zx {

void BuildStartupScene(pf::Scene& scene);

} // namespace zx
