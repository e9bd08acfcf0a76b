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
_tavro_type_of = __tavro_type_of

class Empty:
    pass
class Shape:
    def __init__(self, name, sides):
        self.name = None
        self.sides = 0
        self.name = name
        self.sides = sides

    def _tavro_init_fields(self):
        self.name = None
        self.sides = 0

    def describe(self):
        return (((self.name + ' with ') + str(self.sides)) + ' sides')

    def twice(self):
        return ((self.describe() + '; ') + self.describe())

    def kind(self):
        return _tavro_type_of(self.sides)
class Square(Shape):
    def __init__(self, *__tavro_args):
        super().__init__(*__tavro_args)
        self.size = 1.0

    def area(self):
        return (self.size * self.size)
class Circle(Shape):
    def __init__(self, r):
        super()._tavro_init_fields()
        self.radius = None
        self.radius = r
        self.name = 'circle'
class Marker:
    def __init__(self):
        pass

    def noop(self):
        pass
class Base:
    def __init__(self):
        self.tag = 'base'
        print('base init')
class Child(Base):
    def __init__(self, e):
        super().__init__()
        self.extra = 1
        self.extra = e
class Grand:
    def __init__(self):
        self.g = 1
        print('grand')
class Parent(Grand):
    def __init__(self, p0):
        super().__init__()
        self.p = 2
        self.p = p0
        print('parent')

    def _tavro_init_fields(self):
        super().__init__()
        self.p = 2
class Middle(Parent):
    def __init__(self, *__tavro_args):
        super().__init__(*__tavro_args)
        self.m = 3

    def _tavro_init_fields(self):
        super()._tavro_init_fields()
        self.m = 3
class Leaf(Middle):
    def __init__(self):
        super()._tavro_init_fields()
        print(('leaf ' + str(((self.g + self.p) + self.m))))
def main():
    s = Square('square', 4)
    print(s.describe())
    print(s.area())
    print(s.twice())
    print(s.kind())
    c = Circle(2.5)
    print(c.describe())
    print(c.radius)
    k = Child(5)
    print((k.tag + str(k.extra)))
    shapes = []
    shapes.append(s)
    shapes.append(c)
    for shape in shapes:
        print(shape.name)
    print(__tavro_type_of(Empty()))
    Marker().noop()
    Leaf()
    mid = Middle(10)
    print((mid.p + mid.m))

if __name__ == "__main__":
    main()