// Stand-ins for the battle components that are not in the tree yet: they
// draw nothing and change nothing.
#include "battle/battle_hooks.h"

#ifdef ZELK_STAND_IN_BATTLE_MENU
CMenuIcDXBtl::CMenuIcDXBtl() = default;
CMenuIcDXBtl::~CMenuIcDXBtl() = default;
int32_t CMenuIcDXBtl::Update() { return 1; }
int32_t CMenuIcDXBtl::Draw() { return 1; }
#endif

#ifdef ZELK_STAND_IN_RESOLVER
CObjectIcDXBtl20::CObjectIcDXBtl20(Game*) {}
CObjectIcDXBtl20::~CObjectIcDXBtl20() = default;
int32_t CObjectIcDXBtl20::ResolveAction() { return 1; }
#endif

#ifdef ZELK_STAND_IN_DAMAGE
CObjectIcDXBtl21::CObjectIcDXBtl21(Game*) {}
CObjectIcDXBtl21::~CObjectIcDXBtl21() = default;
int32_t CObjectIcDXBtl21::ApplyDamage() { return 1; }
#endif

#ifdef ZELK_STAND_IN_PICTURE
CObjectIcDXBtl30::CObjectIcDXBtl30() = default;
CObjectIcDXBtl30::~CObjectIcDXBtl30() = default;
void CObjectIcDXBtl30::Draw() {}
void CObjectIcDXBtl30::DrawActionFlash() {}
#endif
