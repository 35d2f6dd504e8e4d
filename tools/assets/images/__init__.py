"""Picture generator modules for firstbell (see tools/assets/make_images.py)."""
