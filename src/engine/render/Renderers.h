#pragma once
// Things that draw, one header each; this one brings them all. They only hold
// state: a drawing backend reads them through RendererModule::renderers()
// (headless runs draw nothing).
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WorldText.h"
