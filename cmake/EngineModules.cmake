# The modules of src/engine/, bottom to top. A module may include only its own
# headers and those of modules before it here; the layer check
# (scripts/check-layers.cmake) reads this list. Modules whose folder does not
# exist yet keep their place and are skipped.
#
# Pictures (RGB images, PNG files, the UI's draw list, the letterbox) belong to
# render. A backend that lives in a run-time module reaches the lower modules
# through a slot each keeps for it (audio's sound device, render's PNG coder,
# web's HTTP transport), which the loader at the top fills: they never call it.
set(QUELLORA_ENGINE_MODULES
    io       # log, files, built-in resources, the preference store
    time     # the clock, routines, routines' and delayed calls' scheduler
    core     # objects, components, scenes, the frame
    physics  # Box2D behind the engine's bodies and colliders
    input
    render   # renderers, camera, particles, painters, backends, pictures
    anim     # skeletons, drawn through render's meshes
    ui       # the toolkit, tweens
    audio
    web      # HTTP, answers posted to the main thread
    window   # the SDL window
    desktop  # the loader of the run-time modules
    browser) # the WebAssembly build's backends (Fetch, IndexedDB)
