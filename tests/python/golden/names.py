import math

def __tavro_type_of(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, int):
        return "int"
    if isinstance(value, float):
        return "float"
    if isinstance(value, str):
        return "string"
    if isinstance(value, list):
        return "list"
    if isinstance(value, dict):
        return "dict"
    if type(value).__name__ == "date":
        return "date"
    if type(value).__name__ == "datetime":
        return "datetime"
    return type(value).__name__

class lambda_:
    def __init__(self, yield_):
        self.self_ = 1
        self.pass__ = 2
        self.self_ = yield_

    def def_(self):
        return (self.self_ + self.pass__)
lambda_.__name__ = 'lambda'
def None_(from_):
    return (from_ * 2)
def main():
    type_ = 3
    type__ = 4
    isinstance_ = 's'
    math_ = 10
    super_ = 20
    _tavro_dunder__tavro_nc = 'mine'
    print__ = 1
    print((type_ + type__))
    print((str(type_) + isinstance_))
    print(((math.floor(2.5) + math_) + super_))
    print((__tavro_nc if (__tavro_nc := (None)) is not None else (_tavro_dunder__tavro_nc)))
    obj = lambda_(5)
    print(obj.def_())
    print(obj.self_)
    print(None_(print__))
    Exception_ = 'plain'
    try:
        print([1][5])
    except Exception as is_:
        print(('caught ' + Exception_))
    for global_ in [1, 2]:
        print(global_)
    print(__tavro_type_of(obj))

if __name__ == "__main__":
    main()