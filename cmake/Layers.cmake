# The layers of src/, bottom to top. A folder may include only its own headers
# and those of folders before it here; CMake links and the layer check
# (scripts/check-layers.cmake) both read this list. Layers whose folder does not
# exist yet keep their place and are skipped.
set(QUELLORA_LAYERS
    engine
    platform
    frame
    data
    services
    profile
    audio
    gameplay
    screens
    autoplay
    boot
    content
    app)
