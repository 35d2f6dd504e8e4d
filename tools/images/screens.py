"""Full-screen pictures and interface panels."""


def make_screens():
    return {}


def make_ui():
    return {}
