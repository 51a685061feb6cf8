# Hides ParaView's modules: this python has no ParaView.
raise ImportError("no ParaView in this python")
